// vantor-bench-gen [PATH]: fills a large database for the benchmarks (100,000 orders with ten
// doors each, a catalogue of 10,000 models). Without PATH: $VANTOR_BENCH_DB, else
// vantor-bench.fdb in the current folder. An existing, up-to-date file is kept.

#include "bench/GenerateDatabase.h"
#include "data/fb/Connection.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <cstdio>

namespace {

void printLine(const QString& line) {
    std::printf("%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() > 1 || (!args.isEmpty() && args.first().startsWith(QLatin1Char('-')))) {
        std::fprintf(stderr, "usage: vantor-bench-gen [PATH]\n");
        return 2;
    }
    const QString path = args.isEmpty() ? benchDatabasePath(QDir::currentPath())
                                        : QFileInfo(args.first()).absoluteFilePath();
    try {
        if (ensureBenchDatabase(path, QCoreApplication::applicationDirPath(), printLine))
            printLine(QStringLiteral("generated %1").arg(path));
        else
            printLine(QStringLiteral("up to date: %1").arg(path));
    } catch (const fb::Error& error) {
        std::fprintf(stderr, "%s\n", error.text().toUtf8().constData());
        return 1;
    }
    return 0;
}
