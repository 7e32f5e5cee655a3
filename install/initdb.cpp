// vantor-initdb [--demo] PATH: creates a new database file for the program from the
// installation scripts: those beside this executable, or the installed ones (platform/AppHome).

#include "data/DataError.h"
#include "data/DatabaseInstaller.h"
#include "data/fb/Connection.h"
#include "platform/AppHome.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStringList>

#include <cstdio>

namespace {

void printError(const QString& text) {
    // Writes the message as UTF-8 on stderr, followed by a newline.
    std::fprintf(stderr, "%s\n", text.toUtf8().constData());
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);

    QStringList args = app.arguments().mid(1);
    // --demo may stand anywhere and is removed wherever it appears. What remains must be exactly
    // one path.
    const bool demo = args.removeAll(QStringLiteral("--demo")) > 0;
    if (args.size() != 1 || args.first().startsWith(QLatin1Char('-'))) {
        printError(QStringLiteral("Использование: vantor-initdb [--demo] ПУТЬ\n"
                                  "Создаёт новую базу данных Вантор в файле ПУТЬ; с --demo "
                                  "заполняет её демонстрационными данными."));
        // Bad usage exits with 2; the other failures exit with 1.
        return 2;
    }

    const QString path = QFileInfo(args.first()).absoluteFilePath();
    // An existing file is never overwritten; this check runs before any installation work.
    if (QFileInfo::exists(path)) {
        printError(QStringLiteral("Файл %1 уже существует. База данных не создана.")
                       .arg(QDir::toNativeSeparators(path)));
        return 1;
    }

    try {
        installDatabase(path, findAppHome().installDir, demo);
    } catch (const DataError& error) {
        printError(databaseNotCreatedText(path, error.text()));
        return 1;
    }
    std::printf("%s\n", databaseCreatedText(path).toUtf8().constData());
    return 0;
}
