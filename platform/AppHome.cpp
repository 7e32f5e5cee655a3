/*
 * Decides where the program's files live and fills the operator's folder from the installation
 * files. findAppHome first looks for the marker file beside the executable, then in the share
 * folder under the executable's parent folder. Only that second case gives an installed home,
 * whose appDir lies in the user's data folder. seedAppDir takes the home that findAppHome returned
 * and does nothing unless it is installed.
 */
#include "platform/AppHome.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

namespace {

// A relative path is first resolved against the current directory, and cleanPath folds "..", so
// "/usr/bin/../share/vantor" becomes "/usr/share/vantor/"; the trailing '/' lets callers append
// names by plain concatenation.
QString asFolder(const QString& path) {
    QString folder = QDir::cleanPath(QDir(path).absolutePath());
    if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
    return folder;
}

bool holdsInstallation(const QString& folder) {
    // The marker must be a file (isFile), so a folder that merely bears the marker's name does not
    // count.
    return QFileInfo(QDir(folder).filePath(QString::fromLatin1(InstallationMarker))).isFile();
}

} // namespace

AppHome findAppHome(const QString& executableDir, const QString& dataHome) {
    const QString beside = asFolder(executableDir);
    // The check beside the executable wins: a marker there gives a non-installed home even when a
    // share folder with its own marker also exists.
    if (!holdsInstallation(beside)) {
        const QString installed =
            asFolder(beside + QStringLiteral("../") + QString::fromLatin1(InstalledDataFolder));
        if (holdsInstallation(installed))
            return {asFolder(QDir(dataHome).filePath(QString::fromLatin1(UserDataFolder))),
                    installed, true};
    }
    // Reached both with a marker beside the executable and with no marker anywhere; in both cases
    // appDir and installDir are the executable's folder.
    return {beside, beside, false};
}

AppHome findAppHome() {
    return findAppHome(QCoreApplication::applicationDirPath(), userDataHome());
}

QString userDataHome() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
}

QStringList seedAppDir(const AppHome& home) {
    if (!home.installed) return {};
    // mkpath also succeeds when the folder already exists, so only a failure to create it throws.
    if (!QDir().mkpath(home.appDir))
        throw AppHomeError(QStringLiteral("Не удалось создать папку %1")
                               .arg(QDir::toNativeSeparators(home.appDir)));
    static const QRegularExpression upgradeScript(QStringLiteral("^upd.*\\.sql$"),
                                                  QRegularExpression::CaseInsensitiveOption);
    const QDir from(home.installDir);
    const QDir to(home.appDir);
    QStringList copied;
    // Lists only plain files, hidden ones included, never subfolders, sorted by name; the returned
    // list keeps that order.
    for (const QString& name : from.entryList(QDir::Files | QDir::Hidden, QDir::Name)) {
        // The match ignores case, so "UPD1.SQL" is skipped as well as "upd1.sql".
        if (upgradeScript.match(name).hasMatch()) continue;
        const QString target = to.filePath(name);
        // A file of the operator's (or a dangling link, or a folder) under the name stays.
        if (QFileInfo(target).exists() || QFileInfo(target).isSymLink()) continue;
        // When this throws, the files copied before it stay in place; a later run skips them as
        // already present.
        if (!QFile::copy(from.filePath(name), target))
            throw AppHomeError(QStringLiteral("Не удалось скопировать файл %1 в %2")
                                   .arg(QDir::toNativeSeparators(from.filePath(name)),
                                        QDir::toNativeSeparators(home.appDir)));
        // The installed file is read-only for the operator; the copy is theirs.
        QFile::setPermissions(target,
                              QFile::permissions(target) | QFile::WriteOwner | QFile::WriteUser);
        copied << name;
    }
    return copied;
}
