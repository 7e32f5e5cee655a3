// vantor-initdb [--demo] PATH: creates a new database file for the program from the
// installation scripts beside this executable.

#include "data/DatabaseInstaller.h"
#include "data/fb/Connection.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStringList>

#include <cstdio>

namespace {

void printError(const QString& text) {
    std::fprintf(stderr, "%s\n", text.toUtf8().constData());
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);

    QStringList args = app.arguments().mid(1);
    const bool demo = args.removeAll(QStringLiteral("--demo")) > 0;
    if (args.size() != 1 || args.first().startsWith(QLatin1Char('-'))) {
        printError(QStringLiteral("Использование: vantor-initdb [--demo] ПУТЬ\n"
                                  "Создаёт новую базу данных Вантор в файле ПУТЬ; с --demo "
                                  "заполняет её демонстрационными данными."));
        return 2;
    }

    const QString path = QFileInfo(args.first()).absoluteFilePath();
    if (QFileInfo::exists(path)) {
        printError(QStringLiteral("Файл %1 уже существует. База данных не создана.")
                       .arg(QDir::toNativeSeparators(path)));
        return 1;
    }

    try {
        installDatabase(path, QCoreApplication::applicationDirPath(), demo);
    } catch (const fb::Error& error) {
        printError(QStringLiteral("Не удалось создать базу данных %1:\n%2")
                       .arg(QDir::toNativeSeparators(path), error.text()));
        return 1;
    }
    std::printf("%s\n", QStringLiteral("База данных создана: %1")
                            .arg(QDir::toNativeSeparators(path))
                            .toUtf8()
                            .constData());
    return 0;
}
