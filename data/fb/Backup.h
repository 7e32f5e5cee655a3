#pragma once

// A backup of a database through the server's services manager, as an object of its own: it
// loads the client library, attaches to the services manager with its own status, starts the
// backup and reads the server's output to its end (a backup whose output is not read may
// return before it has finished). It needs no Connection and is not reported to the trace.

#include <QString>

#include <functional>

namespace fb {

struct ConnectParams;

struct BackupConfig {
    QString clientLibrary = QStringLiteral("libfbclient.so.2");
    QString server; // empty: the local services manager of the embedded engine
    QString user = QStringLiteral("SYSDBA");
    QString password;
    QString database;   // a path on the server's machine
    QString backupFile; // a path on the server's machine
    bool verbose = true;
    bool ignoreLimbo = true;
    bool nonTransportable = true;

    // server, user, password and client library of a connection's parameters.
    static BackupConfig forConnection(const ConnectParams& params);
};

class BackupService {
public:
    using LineHandler = std::function<void(const QString& line)>;

    explicit BackupService(BackupConfig config);

    // Runs the backup to its end. Each line of the server's verbose output goes to onLine as
    // it arrives. A failure (attach refused, a path the server cannot use) throws fb::Error
    // with the server's text, after the service has been detached.
    void run(const LineHandler& onLine = {});

    const BackupConfig& config() const { return m_config; }

private:
    BackupConfig m_config;
};

// A restore of a backup file (config.backupFile) into a new database file (config.database)
// through the same services manager; an existing database file is never replaced. Failures
// throw fb::Error as for the backup, and so does a restore that stopped before its end (a
// backup file cut short); a partly written database file may then remain.
class RestoreService {
public:
    explicit RestoreService(BackupConfig config);
    void run(const BackupService::LineHandler& onLine = {});

private:
    BackupConfig m_config;
};

} // namespace fb
