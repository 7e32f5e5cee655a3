#pragma once

#include <QString>

class SettingsStore;

// Where the database is: read at start from section BASE of the settings store.
struct ConnectionSettings {
    QString database = QStringLiteral("VANTOR.GDB");
    QString clientLibrary = QStringLiteral("libfbclient.so.2");
    QString server; // empty: the embedded engine opens the file in this process
};

// Reads section BASE, first writing the defaults into the store when the section does not
// exist at all (never into a damaged store: what could be read of it is returned). A value missing from an existing section reads as its default and is not
// written. Throws SettingsStoreError when the defaults cannot be written.
ConnectionSettings loadConnectionSettings(SettingsStore& store);

// Writes all three values into section BASE (the connection configuration window); they take
// effect at the next start. Throws SettingsStoreError.
void saveConnectionSettings(SettingsStore& store, const ConnectionSettings& settings);
