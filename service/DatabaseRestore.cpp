/*
 * Runs the restore as a fixed sequence. The operator picks a backup and then a new database file;
 * the open database and any existing file are refused. The backup is restored through the services
 * manager, the result is proved to open and answer a query, and the saved connection settings may
 * then be pointed at it. The dialogs start from the names backupTarget gives for the open
 * database.
 */
#include "service/DatabaseRestore.h"

#include "data/TFData.h"
#include "data/fb/Backup.h"
#include "platform/ConnectionSettings.h"
#include "platform/Dialogs.h"
#include "platform/SettingsStore.h"
#include "service/DatabaseBackup.h"
#include "service/TFIni.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

const QString Caption = QStringLiteral("Восстановление базы");

// When both files exist they are compared by canonical path, which resolves symbolic links.
// Otherwise cleaned absolute paths are compared, so "dir/../X.GDB" equals "X.GDB" in the same
// folder.
bool sameFile(const QString& a, const QString& b) {
    const QFileInfo x(a), y(b);
    if (x.exists() && y.exists()) return x.canonicalFilePath() == y.canonicalFilePath();
    return QDir::cleanPath(x.absoluteFilePath()) == QDir::cleanPath(y.absoluteFilePath());
}

} // namespace

RestoreOutcome restoreDatabase(TFData& data, SettingsStore& store,
                               const std::function<void(const QString&)>& showStatus) {
    const fb::ConnectParams& params = data.Conn1.params();
    const BackupTarget current = backupTarget(params.database, data.appDir());

    FileRequest source;
    source.caption = QStringLiteral("Резервная копия");
    source.filter = QStringLiteral("Резервная копия|*.gbk|Все файлы|*.*");
    source.defaultExtension = QStringLiteral("gbk");
    // The open dialog starts on the .gbk name a backup of the open database would get.
    source.initialPath = current.backupFile;
    const QString backupFile = dialogs().openFile(source);
    if (backupFile.isEmpty()) return RestoreOutcome::Cancelled;

    FileRequest target;
    target.caption = QStringLiteral("Новая база данных");
    target.filter = QStringLiteral("База данных|*.gdb;*.fdb|Все файлы|*.*");
    target.defaultExtension = QStringLiteral("gdb");
    target.initialPath = QFileInfo(current.database).absolutePath();
    const QString database = dialogs().saveFile(target);
    if (database.isEmpty()) return RestoreOutcome::Cancelled;
    // The comparison uses the resolved current path, so a relative configured name is still
    // caught.
    if (sameFile(database, current.database)) {
        dialogs().error(QStringLiteral("Нельзя восстановить копию поверх открытой базы данных."),
                        Caption);
        return RestoreOutcome::Cancelled;
    }
    if (QFileInfo::exists(database)) {
        dialogs().error(QStringLiteral("Файл %1 уже существует. Выберите новое имя.").arg(database),
                        Caption);
        return RestoreOutcome::Cancelled;
    }

    fb::BackupConfig config = fb::BackupConfig::forConnection(params);
    config.backupFile = QFileInfo(backupFile).absoluteFilePath();
    config.database = QFileInfo(database).absoluteFilePath();
    try {
        fb::RestoreService(config).run(
            [&](const QString& line) { showServiceLine(line, showStatus); });
        // The new file must open as a database of its own.
        fb::Connection check;
        // The check connects with the same parameters as the open connection, changing only the
        // file.
        fb::ConnectParams checkParams = params;
        checkParams.database = config.database;
        check.open(checkParams);
        // RDB$RELATIONS is a system table, so this count works on any database, even one with no
        // user tables.
        check.query(QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS"));
        check.close();
    } catch (const std::exception& e) {
        // The new file is removed whether the restore itself or the check threw.
        QFile::remove(config.database);
        if (showStatus) showStatus(params.database);
        // The engine's own text says what it met, in its language; the first line says what
        // failed, and with which file.
        dialogs().failure(
            QStringLiteral("Не удалось восстановить базу из копии %1.\n\n%2")
                .arg(QDir::toNativeSeparators(config.backupFile), QString::fromUtf8(e.what())));
        return RestoreOutcome::Failed;
    }
    QCoreApplication::processEvents();
    if (showStatus) showStatus(params.database);
    // Any answer but Yes keeps the restored file and leaves the settings untouched.
    if (dialogs().confirm(
            QStringLiteral("База восстановлена в файл %1.\n\nИспользовать восстановленную базу?")
                .arg(config.database)) != MessageButton::Yes)
        return RestoreOutcome::Restored;
    // Only the database entry of the stored settings changes. The running connection is not
    // switched; the new path takes effect at the next start.
    ConnectionSettings settings = loadConnectionSettings(store);
    settings.database = config.database;
    saveConnectionSettings(store, settings);
    TFIni::warnProgramCloses();
    return RestoreOutcome::UseRestored;
}
