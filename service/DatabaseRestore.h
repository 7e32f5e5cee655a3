#pragma once

// Restoring a backup file into a new database file through the services manager. The operator
// picks the backup and the new file (never the open database, never a file that exists); the
// restored file is checked by opening it, and may then become the configured database, which
// takes effect at the next start. A failed or cancelled restore leaves no file behind and
// changes no setting.

#include <QString>

#include <functional>

class SettingsStore;
class TFData;

enum class RestoreOutcome {
    Cancelled,  // a file dialog was cancelled or a choice refused
    Failed,     // the restore or its check failed; the message has been shown
    Restored,   // a new database file, not made the configured one
    UseRestored // the new file is the configured database: the program is to close
};

// Runs the whole command; each verbose line that is not blank goes to showStatus, and the
// database path comes back to it at the end.
RestoreOutcome restoreDatabase(TFData& data, SettingsStore& store,
                               const std::function<void(const QString&)>& showStatus);
