/*
 * Reads and writes the three connection values in section BASE of a SettingsStore. Loading first
 * writes the defaults, but only when the section is absent and the store is not damaged. It then
 * reads each key with its default as fallback, so a fresh, partial or damaged section still yields
 * complete settings.
 */
#include "platform/ConnectionSettings.h"

#include "platform/SettingsStore.h"

namespace {

const QString Section = QStringLiteral("BASE");
const QString Database = QStringLiteral("DATABASE");
const QString ClientLibrary = QStringLiteral("CLIENTLIB");
const QString Server = QStringLiteral("SERVER");

} // namespace

ConnectionSettings loadConnectionSettings(SettingsStore& store) {
    // A default-built ConnectionSettings carries the default for every value. It supplies the
    // values written into a new section and the fallback for each read.
    const ConnectionSettings defaults;
    // A damaged store is never written to. Its reads still fall back to the defaults for whatever
    // cannot be read.
    if (!store.sectionExists(Section) && !store.isDamaged()) {
        store.writeString(Section, Database, defaults.database);
        store.writeString(Section, ClientLibrary, defaults.clientLibrary);
        store.writeString(Section, Server, defaults.server);
    }
    ConnectionSettings settings;
    settings.database = store.readString(Section, Database, defaults.database);
    settings.clientLibrary = store.readString(Section, ClientLibrary, defaults.clientLibrary);
    settings.server = store.readString(Section, Server, defaults.server);
    return settings;
}

void saveConnectionSettings(SettingsStore& store, const ConnectionSettings& settings) {
    store.writeString(Section, Database, settings.database);
    store.writeString(Section, ClientLibrary, settings.clientLibrary);
    store.writeString(Section, Server, settings.server);
}
