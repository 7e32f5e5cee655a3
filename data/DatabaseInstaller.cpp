/*
 * Creates a new database file through the fb gateway and fills it from the installation folder.
 * installDatabase creates the file, runs the schema script and, when demo is set, the demo script
 * and the picture loading; any exception closes the connection, deletes the file and is rethrown.
 * The two text helpers format the success and failure messages with native path separators.
 */
#include "data/DatabaseInstaller.h"

#include "data/ReadFile.h"
#include "data/ScriptRunner.h"
#include "data/fb/Connection.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

void runScript(fb::Connection& connection, const QString& path) {
    ScriptRunner().run(connection, QString::fromUtf8(readWholeFile(path)),
                       [&](const fb::Error& error, const QString& statement) -> bool {
                           throw fb::Error(
                               QStringLiteral("%1\n%2: %3")
                                   .arg(error.text(), QFileInfo(path).fileName(), statement));
                       });
}

void loadPictures(fb::Connection& connection, const QString& folder) {
    const QString list = QDir(folder).filePath(QString::fromLatin1(PicturesListName));
    const QStringList lines = QString::fromUtf8(readWholeFile(list)).split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        if (line.trimmed().isEmpty()) continue;
        // The last '=' splits the line, so a model name may itself contain '=' while the file name
        // may not.
        const qsizetype eq = line.lastIndexOf(QLatin1Char('='));
        if (eq < 0) throw fb::Error(QStringLiteral("Неверная строка в %1: %2").arg(list, line));
        const QString model = line.left(eq).trimmed();
        const QString file = line.mid(eq + 1).trimmed();
        const QByteArray picture = readWholeFile(QDir(folder).filePath(file));
        // execute gives the number of rows changed, so a picture whose model name matches no row
        // stops the install instead of being skipped.
        if (connection.execute(QStringLiteral("UPDATE MODELS SET PICT = ? WHERE NAME = ?"),
                               {picture, model}) == 0)
            throw fb::Error(
                QStringLiteral("В каталоге нет модели «%1» для картинки %2").arg(model, file));
    }
    // The demo doors show the picture of their model, as if it had been chosen in the program.
    connection.execute(
        QStringLiteral("UPDATE DOORS d SET d.PICT = (SELECT FIRST 1 m.PICT FROM MODELS m "
                       "WHERE m.NAME = d.MODEL AND m.LEVELS = 2) WHERE d.PICT IS NULL"));
}

} // namespace

void installDatabase(const QString& path, const QString& installDir, bool demo,
                     const QString& clientLibrary) {
    const QDir dir(installDir);
    fb::Connection connection;
    fb::ConnectParams params;
    params.database = path;
    params.clientLibrary = clientLibrary;
    connection.create(params);
    try {
        runScript(connection, dir.filePath(QString::fromLatin1(SchemaScriptName)));
        if (demo) {
            runScript(connection, dir.filePath(QString::fromLatin1(DemoScriptName)));
            loadPictures(connection, dir.filePath(QString::fromLatin1(PicturesFolderName)));
        }
        // Closed inside the try, so a failure while closing also removes the file.
        connection.close();
    } catch (...) {
        connection.close();
        QFile::remove(path);
        throw;
    }
}

QString databaseCreatedText(const QString& path) {
    return QStringLiteral("База данных создана: %1").arg(QDir::toNativeSeparators(path));
}

QString databaseNotCreatedText(const QString& path, const QString& error) {
    return QStringLiteral("Не удалось создать базу данных %1:\n%2")
        .arg(QDir::toNativeSeparators(path), error);
}
