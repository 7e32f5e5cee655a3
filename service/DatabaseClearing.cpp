/*
 * Arms the clearing script by renaming it, but only after the operator confirms. Each outcome is
 * told to the operator in a message box and also returned, so the caller can act on it.
 */
#include "service/DatabaseClearing.h"

#include "platform/Dialogs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

ClearingOutcome armDatabaseClearing(const QString& appDir) {
    const QString caption = QStringLiteral("Очистка базы");
    if (dialogs().confirm(
            QStringLiteral("Перед очисткой сделайте резервирование данных.\n\nОчистить базу?")) !=
        MessageButton::Yes)
        return ClearingOutcome::Declined;
    const QDir dir(appDir);
    const QString atRest = dir.absoluteFilePath(QStringLiteral("UPDCLR.OLD"));
    const QString armed = dir.absoluteFilePath(QStringLiteral("UPDCLR.SQL"));
    // The absent script is checked before the rename, so it gets its own message instead of a
    // rename error.
    if (!QFile::exists(atRest)) {
        dialogs().error(QStringLiteral("Не найден запрос на очистку!"), caption);
        return ClearingOutcome::Missing;
    }
    QFile script(atRest);
    // An armed script already in place is not replaced: it runs at the next start all the same.
    if (!script.rename(armed) && !QFileInfo(armed).isFile()) {
        dialogs().error(QStringLiteral("Не удается переименовать %1 в %2: %3")
                            .arg(atRest, armed, script.errorString()),
                        caption);
        return ClearingOutcome::Failed;
    }
    dialogs().warning(QStringLiteral("Перезапустите программу."), caption);
    return ClearingOutcome::Armed;
}
