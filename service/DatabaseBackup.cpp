/*
 * Works out where a backup of the connected database goes, then runs the backup through the
 * services manager. backupTarget turns the configured path into an absolute database name and a
 * .gbk name beside it. backupDatabase puts both into a BackupConfig built from the live
 * connection's parameters, and passes each verbose line through showServiceLine.
 */
#include "service/DatabaseBackup.h"

#include "data/TFData.h"
#include "data/fb/Backup.h"
#include "platform/Dialogs.h"
#include "service/NotConnected.h"

#include <QCoreApplication>
#include <QDir>

namespace {

// A path counts as absolute when it starts with a slash, holds any backslash, or starts with a
// drive letter and a colon. Such paths go to the server unchanged instead of being resolved
// against appDir.
bool isAbsoluteDatabasePath(const QString& path) {
    if (path.startsWith(QLatin1Char('/')) || path.contains(QLatin1Char('\\'))) return true;
    // "D:/Base/VANTOR.GDB" on a Windows server
    return path.size() > 1 && path[1] == QLatin1Char(':') && path[0].isLetter();
}

} // namespace

BackupTarget backupTarget(const QString& databasePath, const QString& appDir) {
    BackupTarget target;
    target.database = isAbsoluteDatabasePath(databasePath)
                          ? databasePath
                          : QDir(appDir).absoluteFilePath(databasePath);
    // nameStart is the index just after the last separator of either kind, or 0 when there is
    // none, because lastIndexOf gives -1.
    const qsizetype nameStart = std::max(target.database.lastIndexOf(QLatin1Char('/')),
                                         target.database.lastIndexOf(QLatin1Char('\\'))) +
                                1;
    const qsizetype dot = target.database.lastIndexOf(QLatin1Char('.'));
    // A name that only starts with a dot (".vantor") has no extension to replace.
    const bool hasExtension = dot > nameStart;
    target.backupFile =
        (hasExtension ? target.database.left(dot) : target.database) + QStringLiteral(".gbk");
    return target;
}

void showServiceLine(const QString& line, const std::function<void(const QString&)>& showStatus) {
    const QString shown = line.trimmed();
    if (!shown.isEmpty() && showStatus) showStatus(shown);
}

void backupDatabase(TFData& data, const std::function<void(const QString&)>& showStatus) {
    if (!data.connected()) throw fb::Error(notConnectedText());
    const QString configured = data.Conn1.params().database;
    const BackupTarget target = backupTarget(configured, data.appDir());
    fb::BackupConfig config = fb::BackupConfig::forConnection(data.Conn1.params());
    config.database = target.database;
    config.backupFile = target.backupFile;
    fb::BackupService(config).run([&](const QString& line) { showServiceLine(line, showStatus); });
    // Pending events are handled before the modal message box is shown.
    QCoreApplication::processEvents();
    dialogs().information(QStringLiteral("Завершен"), QStringLiteral("Backup"));
    // The status line gets back the configured path as written, not the resolved one.
    if (showStatus) showStatus(configured);
}
