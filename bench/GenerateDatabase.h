#pragma once

// Large databases for the benchmarks: the installation schema filled with many orders, their
// doors, a deep model catalogue and the reference lists of the demo data. The content is
// deterministic, so two generated files hold the same rows.
//
// The model catalogue is a tree five levels deep (ID_PARENT). LEVELS keeps the meaning the
// program gives it: 0 for a top section, 2 for a model (a leaf with a material and a price),
// and 1 for every subsection in between, however deep it sits.

#include <QString>

struct BenchDatabaseSize {
    int orders = 100000;
    int doorsPerOrder = 10;
    int models = 10000;
};

// Creates the database at path (which must not exist) from the schema script and the demo
// script's reference lists in installDir, then fills it. Throws fb::Error; a failure leaves
// no file behind. progress, when given, hears one line per stage.
void generateBenchDatabase(const QString& path, const QString& installDir,
                           const BenchDatabaseSize& size = {},
                           void (*progress)(const QString& line) = nullptr);

// The path of the benchmarks' database: $VANTOR_BENCH_DB, else "vantor-bench.fdb" in
// defaultFolder.
QString benchDatabasePath(const QString& defaultFolder);

// Generates the database at path unless it already exists and is newer than the schema
// script. Returns true when it had to be generated.
bool ensureBenchDatabase(const QString& path, const QString& installDir,
                         void (*progress)(const QString& line) = nullptr);
