// vantor-bench: the data layer and the start-up measured on a large database (see
// GenerateDatabase.h), each against the raw gateway work it wraps. After Google Benchmark's
// own table it prints one "name: value" line per figure. Each figure times the wrapped work and
// the raw work in turn within every iteration; a ratio is the median wrapped time over the
// median raw time.
//
//   vantor-bench [benchmark options]   all figures
//   vantor-bench --memory-probe         (internal) reads every order and prints the peak memory

#include "app/Startup.h"
#include "catalog/TDBTreeView.h"
#include "app/TFMain.h"
#include "bench/GenerateDatabase.h"
#include "data/TFData.h"
#include "data/fb/Connection.h"
#include "order/DoorPricing.h"
#include "platform/ScriptedDialogs.h"
#include "report/ReportQuery.h"
#include "report/engine/PageRenderer.h"
#include "report/engine/Report.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QWindow>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

const QString OrdersSql = QStringLiteral("SELECT t.* FROM \"ORDERS\" t");
const QString DoorsSql = QStringLiteral("SELECT t.* FROM \"DOORS\" t WHERE t.\"ID_ORDER\" = ?");
constexpr int FirstRows = 50;

QString g_database;
// The data modules' AppDir: an empty folder of our own, so that no stray upgrade script is run.
std::unique_ptr<QTemporaryDir> g_appDir;

// Peak resident size of this process so far, in MB.
double peakMemoryMb() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    static const QRegularExpression hwm(QStringLiteral("VmHWM:\\s*(\\d+)\\s*kB"));
    const auto match = hwm.match(QString::fromLatin1(status.readAll()));
    return match.hasMatch() ? match.captured(1).toDouble() / 1024.0 : -1;
}

DatabaseSettings benchSettings() {
    DatabaseSettings settings;
    settings.database = g_database;
    return settings;
}

QString appDir() {
    return g_appDir->path();
}

// A data module whose connection is open but whose tables are not: its T_Order is measured
// on its own, exactly as the data module configures it.
struct ClosedDataModule {
    TFData data{appDir()};
    ClosedDataModule() {
        fb::ConnectParams params;
        params.database = g_database;
        data.Conn1.open(params);
    }
};

std::unique_ptr<ClosedDataModule> g_closed;
std::unique_ptr<TFData> g_connected;

ClosedDataModule& closedModule() {
    if (!g_closed) g_closed = std::make_unique<ClosedDataModule>();
    return *g_closed;
}

// The data module as the program has it after connecting: every table open, T_Doors a
// detail of DS_Order.
TFData& connectedModule() {
    if (!g_connected) {
        g_connected = std::make_unique<TFData>(appDir());
        g_connected->connectDatabase(benchSettings());
    }
    return *g_connected;
}

// ---------------------------------------------------------------- pairs

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point from) {
    return std::chrono::duration<double>(Clock::now() - from).count();
}

// Times of one figure: the wrapped work and the raw work it stands on, in seconds, one pair
// per iteration.
struct Pair {
    std::vector<double> wrapped, raw;
};
std::map<std::string, Pair> g_pairs;
std::vector<std::string> g_failed;

double median(std::vector<double> v) {
    if (v.empty()) return -1;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Runs both sides in every iteration, taking turns at going first, so that whatever else
// the machine does at the time weighs on both alike. Each side returns its own time, so that
// set-up and tear-down around the measured work stay out of it.
void measurePair(benchmark::State& state, const std::string& figure,
                 const std::function<double()>& wrapped, const std::function<double()>& raw,
                 int warmUp = 3) {
    for (int i = 0; i < warmUp; ++i) {
        raw();
        wrapped();
    }
    Pair& pair = g_pairs[figure];
    bool rawFirst = true;
    for (auto _ : state) {
        double w, r;
        if (rawFirst) {
            r = raw();
            w = wrapped();
        } else {
            w = wrapped();
            r = raw();
        }
        rawFirst = !rawFirst;
        if (w < 0 || r < 0) {
            state.SkipWithError("the work did not give the expected result");
            g_failed.push_back(figure);
            break;
        }
        pair.wrapped.push_back(w);
        pair.raw.push_back(r);
        state.SetIterationTime(w + r);
    }
    const double w = median(pair.wrapped), r = median(pair.raw);
    state.counters["wrapped_ms"] = w * 1000;
    state.counters["raw_ms"] = r * 1000;
    state.counters["ratio"] = r > 0 ? w / r : 0;
}

// Time of fn, or -1 when check rejects its result.
template <typename Fn, typename Check> double timed(Fn fn, Check check) {
    const auto start = Clock::now();
    const auto result = fn();
    const double elapsed = secondsSince(start);
    return check(result) ? elapsed : -1;
}

int rawFetch(fb::Connection& connection, const QString& sql, const QList<QVariant>& params,
             int limit) {
    auto cursor = connection.openCursor(sql, params);
    fb::Row row;
    int n = 0;
    while ((limit < 0 || n < limit) && cursor->fetch(row))
        ++n;
    return n;
}

// ---------------------------------------------------------------- orders

// Opening T_Order and going through its first rows, as the order list does when it opens.
void BM_OrdersFirstRows(benchmark::State& state) {
    TFData& data = closedModule().data;
    Dataset& orders = *data.T_Order;
    measurePair(
        state, "orders.first_rows",
        [&] {
            return timed(
                [&] {
                    orders.open();
                    while (orders.recNo() < FirstRows - 1 && !orders.eof())
                        orders.next();
                    const int reached = orders.recNo() + 1;
                    orders.close();
                    return reached;
                },
                [](int n) { return n == FirstRows; });
        },
        [&] {
            return timed([&] { return rawFetch(data.Conn1, OrdersSql, {}, FirstRows); },
                         [](int n) { return n == FirstRows; });
        });
}

void BM_OrdersFullFetch(benchmark::State& state) {
    TFData& data = closedModule().data;
    Dataset& orders = *data.T_Order;
    measurePair(
        state, "orders.full_fetch",
        [&] {
            return timed(
                [&] {
                    orders.open();
                    orders.fetchAll();
                    const int count = orders.recordCount();
                    orders.close();
                    return count;
                },
                [](int n) { return n > 0; });
        },
        [&] {
            return timed([&] { return rawFetch(data.Conn1, OrdersSql, {}, -1); },
                         [](int n) { return n > 0; });
        },
        1);
}

// ---------------------------------------------------------------- doors of another order

// The orders visited in turn: the first block the order list reads.
constexpr int VisitedOrders = 100;

void BM_DoorsReread(benchmark::State& state) {
    TFData& data = connectedModule();
    QList<QVariant> ids;
    while (data.T_Order->recordCount() < VisitedOrders && data.T_Order->canFetchMore())
        data.T_Order->fetchMore(VisitedOrders);
    for (int row = 0; row < VisitedOrders; ++row)
        ids << data.T_Order->rowValue(row, data.T_OrderID_ORDER->index());
    int wrappedAt = 0, rawAt = 0;
    measurePair(
        state, "doors.reread",
        [&] {
            return timed(
                [&] {
                    data.T_Order->setRecNo(wrappedAt++ % VisitedOrders);
                    return data.T_Doors->recordCount();
                },
                [](int n) { return n > 0; });
        },
        [&] {
            return timed(
                [&] { return rawFetch(data.Conn1, DoorsSql, {ids[rawAt++ % VisitedOrders]}, -1); },
                [](int n) { return n > 0; });
        },
        VisitedOrders);
}

// ---------------------------------------------------------------- start-up

class StartupFolders {
public:
    StartupFolders() {
        m_settings = m_root.filePath(QStringLiteral("vantor.ini"));
        QSettings ini(m_settings, QSettings::IniFormat);
        ini.setValue(QStringLiteral("BASE/DATABASE"), g_database);
        ini.sync();
        QDir(m_root.path()).mkpath(QStringLiteral("guard"));
        QDir(m_root.path()).mkpath(QStringLiteral("app"));
    }
    StartupOptions options() const {
        return {m_settings, m_root.filePath(QStringLiteral("guard")),
                m_root.filePath(QStringLiteral("app"))};
    }

private:
    QTemporaryDir m_root;
    QString m_settings;
};

// Spins the event loop until the window is on screen (its first paint happens there). No
// sleeping between rounds, unlike QTest's waits, which would round the time up.
bool waitExposed(QWidget* window) {
    const QDeadlineTimer deadline(10000);
    for (;;) {
        if (const QWindow* handle = window->windowHandle(); handle && handle->isExposed())
            return true;
        if (deadline.hasExpired()) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
}

// Launch to the main window's first showing; -1 when something was shown to the operator.
double startOnce(const StartupOptions& options) {
    ScriptedDialogs dialogs(true);
    const auto start = Clock::now();
    auto startup = std::make_unique<Startup>(options);
    bool shown = startup->run();
    if (shown) {
        startup->mainWindow()->show();
        shown = waitExposed(startup->mainWindow());
        QCoreApplication::processEvents(); // the first-showing step queued by showEvent
    }
    const double elapsed = secondsSince(start);
    startup.reset();
    QCoreApplication::processEvents();
    return shown && dialogs.messages().isEmpty() ? elapsed : -1;
}

double connectOnce(const QString& appDir) {
    TFData data(appDir);
    const auto start = Clock::now();
    data.connectDatabase(benchSettings());
    return secondsSince(start);
}

void BM_Startup(benchmark::State& state) {
    StartupFolders folders;
    const StartupOptions options = folders.options();
    measurePair(
        state, "startup", [&] { return startOnce(options); },
        [&] { return connectOnce(options.appDir); }, 2);
}

// ---------------------------------------------------------------- price roll-up

constexpr int RollupDoors = 1000;
std::unique_ptr<TFData> g_rollup;
const QString RollupCustomer = QStringLiteral("roll-up benchmark");

// The order of 1,000 doors the roll-up prices, added to the benchmark database once.
int rollupOrder(fb::Connection& connection) {
    const QList<fb::Row> found = connection.query(
        QStringLiteral("SELECT ID_ORDER FROM ORDERS WHERE CUSTOM_NAME = ?"), {RollupCustomer});
    if (!found.isEmpty()) return found.first().value(0).toInt();
    const int order = int(connection.generatorValue(QStringLiteral("GEN_ORDERS_ID"), 1));
    connection.execute(QStringLiteral("INSERT INTO ORDERS (ID_ORDER, NUMBERS, STATUS, CUSTOM_NAME, "
                                      "DELIVERY, DELIVERY_SUM) VALUES (?, ?, 0, ?, 1, 1500)"),
                       {order, order, RollupCustomer});
    for (int i = 0; i < RollupDoors; ++i) {
        const int door = int(connection.generatorValue(QStringLiteral("GEN_DOORS_ID"), 1));
        connection.execute(
            QStringLiteral(
                "INSERT INTO DOORS (ID_DOOR, ID_ORDER, DH, DW, POROG, PRICE, GLASS_KOEF, "
                "SUM_KW1, KOR_PRICE, SUM_KD, SUM_KW2, SEALANT_SUM, HINGE_SUM, "
                "LOCK_SUM, HAND_SUM, HINGE_SETSUM, LOCK_SETSUM, FLOOR_SUM, "
                "INSTALL_SUM, FURN_SUM) VALUES (?, ?, ?, 800, 0, ?, 1.07, 420, 1560, "
                "684, 420, 170.4, 750, 1890, 640, 451, 500, 360, 2500, 1351.2)"),
            {door, order, 1900 + i % 200, 3000.0 + i * 0.25});
    }
    return order;
}

// "Расчитать сумму" on an order of 1,000 doors, against the raw work it implies: 1,000 door
// updates and one order update, each committed, through the gateway. The subtotals are
// cleared between runs (untimed), so that every run writes every door.
void BM_Rollup(benchmark::State& state) {
    if (!g_rollup) {
        g_rollup = std::make_unique<TFData>(appDir());
        g_rollup->connectDatabase(benchSettings());
    }
    TFData& data = *g_rollup;
    const int order = rollupOrder(data.Conn1);
    data.T_Order->setListCondition(QStringLiteral("ID_ORDER = %1").arg(order));
    const QString clear = QStringLiteral(
        "UPDATE DOORS SET SUM1 = 0, SUMD = 0, SUM2 = 0, SUM3 = 0, SUM_ITOG = 0 WHERE ID_ORDER = ?");
    QList<QVariant> doorIds;
    for (const fb::Row& row : data.Conn1.query(
             QStringLiteral("SELECT ID_DOOR FROM DOORS WHERE ID_ORDER = ? ORDER BY ID_DOOR"),
             {order}))
        doorIds << row.value(0);
    int round = 0;
    measurePair(
        state, "rollup",
        [&] {
            data.Conn1.execute(clear, {order});
            data.T_Doors->refresh();
            return timed(
                [&] {
                    DoorPricing::rollUp(data);
                    return data.T_Doors->recordCount();
                },
                [&](int n) {
                    return n == RollupDoors && data.T_OrderSUMMA->asFloat() > 0 &&
                           data.T_Order->state() == DatasetState::Browse;
                });
        },
        [&] {
            ++round;
            return timed(
                [&] {
                    const QString update = QStringLiteral(
                        "UPDATE DOORS SET SUM1 = ?, SUMD = ?, SUM2 = ?, SUM3 = ?, SUM_ITOG = ? "
                        "WHERE ID_DOOR = ?");
                    int written = 0;
                    for (const QVariant& id : std::as_const(doorIds))
                        written += data.Conn1.execute(update, {7544.86 + round, 1274.4, 4231.0,
                                                               4211.2, 17261.46 + round, id});
                    written += data.Conn1.execute(
                        QStringLiteral("UPDATE ORDERS SET SUMMA = ? WHERE ID_ORDER = ?"),
                        {17261460.0 + round, order});
                    return written;
                },
                [](int n) { return n == RollupDoors + 1; });
        },
        1);
    data.T_Order->setListCondition(QString());
}

// ---------------------------------------------------------------- specification report

// The specification of one order with 1,000 doors through the installation's template: laid
// out into pages and written to PDF, in pages per second.
constexpr int ReportDoors = 1000;
std::vector<double> g_reportRates;
int g_reportPages = 0;

void BM_ReportPages(benchmark::State& state) {
    fb::Connection& connection = closedModule().data.Conn1;
    ReportQuery order(connection, QStringLiteral("select first 1 * from orders order by id_order"));
    ReportQuery doors(connection, QStringLiteral("select first %1 * from doors order by id_door")
                                      .arg(ReportDoors));
    order.open();
    doors.open();
    report::Report report;
    report.setDatasets({{QStringLiteral("DS1"), &order}, {QStringLiteral("DS2"), &doors}});
    report.setFunction(QStringLiteral("STATUS"), [](const QVariant& v) {
        return QVariant(TFData::statusText(v));
    });
    if (doors.rowCount() != ReportDoors ||
        !report.loadFromFile(
            QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Vantor.frf")))) {
        state.SkipWithError("no template or too few doors");
        g_failed.push_back("report.pages_per_s");
        return;
    }
    const QString pdf = QDir(appDir()).filePath(QStringLiteral("specification.pdf"));
    std::vector<double> prepareTimes;
    for (auto _ : state) {
        const auto start = Clock::now();
        report.prepareReport();
        prepareTimes.push_back(secondsSince(start));
        report::writePdf(report.prepared(), pdf);
        const double elapsed = secondsSince(start);
        g_reportPages = int(report.prepared().pages.size());
        g_reportRates.push_back(g_reportPages / elapsed);
        state.SetIterationTime(elapsed);
    }
    state.counters["pages"] = g_reportPages;
    state.counters["pages_per_s"] = median(g_reportRates);
    state.counters["prepare_ms"] = median(prepareTimes) * 1000;
}

// ---------------------------------------------------------------- catalogue tree

// The catalogue as rows in memory: each entry's caption, ID and the row of its parent (-1 at
// the top), parents before their children. What a plain tree view is filled from.
struct CatalogueRows {
    QStringList captions;
    std::vector<int> ids;
    std::vector<int> parentRows;
};

CatalogueRows catalogueRows(Dataset& models) {
    models.fetchAll();
    const int id = models.fieldByName(QStringLiteral("ID_MODEL"))->index();
    const int parent = models.fieldByName(QStringLiteral("ID_PARENT"))->index();
    const int name = models.fieldByName(QStringLiteral("NAME"))->index();
    std::map<int, std::vector<int>> children;
    for (int row = 0; row < models.recordCount(); ++row)
        children[models.rowValue(row, parent).toInt()].push_back(row);
    CatalogueRows rows;
    std::vector<std::pair<int, int>> queue{{0, -1}}; // (parent ID, its row among the result)
    for (size_t next = 0; next < queue.size(); ++next) {
        const auto [parentId, parentRow] = queue[next];
        for (const int row : children[parentId]) {
            rows.captions << models.rowValue(row, name).toString();
            rows.ids.push_back(models.rowValue(row, id).toInt());
            rows.parentRows.push_back(parentRow);
            queue.emplace_back(rows.ids.back(), int(rows.ids.size()) - 1);
        }
    }
    return rows;
}

// A plain tree view filled from the rows in memory: the least any tree of the catalogue does.
int fillPlainTree(QTreeWidget& tree, const CatalogueRows& rows) {
    tree.clear();
    std::vector<QTreeWidgetItem*> items(rows.ids.size());
    QList<QTreeWidgetItem*> top;
    for (size_t i = 0; i < items.size(); ++i) {
        items[i] = new QTreeWidgetItem(QStringList{rows.captions[qsizetype(i)]});
        items[i]->setData(0, Qt::UserRole, rows.ids[i]);
        if (rows.parentRows[i] < 0) top << items[i];
        else items[size_t(rows.parentRows[i])]->addChild(items[i]);
    }
    tree.addTopLevelItems(top);
    if (!top.isEmpty()) top.first()->setExpanded(true);
    return int(items.size());
}

// The tree built with one filter of the dataset per node, each level read by walking the
// filtered rows: the cost the data-bound tree avoids.
int buildTreePerNodeFilter(Dataset& models, QTreeWidget& tree) {
    const Field* id = models.fieldByName(QStringLiteral("ID_MODEL"));
    const Field* name = models.fieldByName(QStringLiteral("NAME"));
    const QString oldFilter = models.filter();
    const bool wasFiltered = models.isFiltered();
    int nodes = 0;
    models.disableControls();
    tree.setUpdatesEnabled(false);
    tree.clear();
    models.setFiltered(true);
    std::function<void(QTreeWidgetItem*, int)> addLevel = [&](QTreeWidgetItem* parent, int parentId) {
        models.setFilter(QStringLiteral("(ID_PARENT = %1)").arg(parentId));
        QList<QTreeWidgetItem*> added;
        for (models.first(); !models.eof(); models.next()) {
            auto* node = new QTreeWidgetItem(QStringList{name->asString()});
            node->setData(0, Qt::UserRole, id->asInteger());
            if (parent) parent->addChild(node);
            else tree.addTopLevelItem(node);
            added << node;
            ++nodes;
        }
        for (QTreeWidgetItem* node : std::as_const(added))
            addLevel(node, node->data(0, Qt::UserRole).toInt());
    };
    addLevel(nullptr, 0);
    if (tree.topLevelItemCount() > 0) tree.topLevelItem(0)->setExpanded(true);
    models.setFilter(oldFilter);
    models.setFiltered(wasFiltered);
    tree.setUpdatesEnabled(true);
    models.enableControls();
    return nodes;
}

struct TreeWindows {
    TDBTreeView tree;
    QTreeWidget plain;
    QTreeWidget naive;
    TreeWindows(TFData& data) {
        tree.setIDField(QStringLiteral("ID_MODEL"));
        tree.setParentIDField(QStringLiteral("ID_PARENT"));
        tree.setDisplayField(QStringLiteral("NAME"));
        tree.setDataSource(data.DS_Model);
        for (QTreeWidget* t : {static_cast<QTreeWidget*>(&tree), &plain, &naive}) {
            t->resize(300, 600);
            t->show();
        }
        waitExposed(&tree);
    }
};

void BM_TreeRebuild(benchmark::State& state) {
    TFData& data = connectedModule();
    TreeWindows windows(data);
    const CatalogueRows rows = catalogueRows(*data.T_Model);
    const int entries = int(rows.ids.size());
    measurePair(
        state, "tree.rebuild",
        [&] {
            return timed(
                [&] {
                    windows.tree.RebuildTree(true);
                    return int(windows.tree.FieldDataItems().size());
                },
                [&](int n) { return n == entries && n >= 10000; });
        },
        [&] {
            return timed([&] { return fillPlainTree(windows.plain, rows); },
                         [&](int n) { return n == entries; });
        });
}

void BM_TreeRebuildPerNodeFilter(benchmark::State& state) {
    TFData& data = connectedModule();
    TreeWindows windows(data);
    const CatalogueRows rows = catalogueRows(*data.T_Model);
    const int entries = int(rows.ids.size());
    measurePair(
        state, "tree.rebuild_per_node_filter",
        [&] {
            return timed([&] { return buildTreePerNodeFilter(*data.T_Model, windows.naive); },
                         [&](int n) { return n == entries; });
        },
        [&] {
            return timed([&] { return fillPlainTree(windows.plain, rows); },
                         [&](int n) { return n == entries; });
        },
        0);
}

BENCHMARK(BM_OrdersFirstRows)->Iterations(2000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OrdersFullFetch)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DoorsReread)->Iterations(5000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Startup)->Iterations(60)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Rollup)->Iterations(4)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReportPages)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TreeRebuild)->Iterations(30)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TreeRebuildPerNodeFilter)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// ---------------------------------------------------------------- summary

void printFigure(const std::string& name, double value, int decimals) {
    if (value < 0)
        std::printf("%s: n/a\n", name.c_str());
    else
        std::printf("%s: %.*f\n", name.c_str(), decimals, value);
}

void printPair(const std::string& figure, const char* wrappedName, const char* rawName) {
    const auto it = g_pairs.find(figure);
    const double w = it == g_pairs.end() ? -1 : median(it->second.wrapped);
    const double r = it == g_pairs.end() ? -1 : median(it->second.raw);
    // The ratio of each iteration's two runs, which met the same load on the machine; their
    // median is steadier than the ratio of the two medians.
    std::vector<double> ratios;
    if (it != g_pairs.end())
        for (size_t i = 0; i < it->second.wrapped.size() && i < it->second.raw.size(); ++i)
            if (it->second.raw[i] > 0) ratios.push_back(it->second.wrapped[i] / it->second.raw[i]);
    printFigure(figure + ".ratio", ratios.empty() ? -1 : median(ratios), 2);
    printFigure(figure + "." + wrappedName, w < 0 ? -1 : w * 1000, 3);
    printFigure(figure + "." + rawName, r < 0 ? -1 : r * 1000, 3);
}

// Every order read through the data module's T_Order, in a process of its own so that the
// other measurements do not raise its peak.
int memoryProbe() {
    try {
        TFData data(appDir());
        data.connectDatabase(benchSettings());
        const double connected = peakMemoryMb();
        // The same rows through the gateway alone, thrown away as they come: what the engine
        // itself needs to read them.
        rawFetch(data.Conn1, OrdersSql, {}, -1);
        const double raw = peakMemoryMb();
        data.T_Order->fetchAll();
        std::printf("orders.memory_mb: %.1f\n", peakMemoryMb());
        std::printf("orders.memory_connected_mb: %.1f\n", connected);
        std::printf("orders.memory_raw_fetch_mb: %.1f\n", raw);
        std::printf("orders.memory_rows: %d\n", data.T_Order->recordCount());
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}

QString measureMemory() {
    QProcess probe;
    probe.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    probe.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--memory-probe")});
    if (!probe.waitForFinished(600000) || probe.exitCode() != 0)
        return QStringLiteral("orders.memory_mb: n/a\n");
    return QString::fromUtf8(probe.readAllStandardOutput());
}

QtMessageHandler g_previousHandler = nullptr;

// The offscreen platform says at every showing that it cannot pass size hints on.
void quietMessages(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (message.contains(QLatin1String("does not support propagateSizeHints"))) return;
    if (g_previousHandler) g_previousHandler(type, context, message);
}

void progress(const QString& line) {
    std::fprintf(stderr, "%s\n", line.toUtf8().constData());
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    const bool probe = argc > 1 && std::string(argv[1]) == "--memory-probe";
    g_appDir = std::make_unique<QTemporaryDir>();
    if (probe) {
        QCoreApplication app(argc, argv);
        g_database = benchDatabasePath(
            QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("..")));
        return memoryProbe();
    }

    g_previousHandler = qInstallMessageHandler(quietMessages);
    QApplication app(argc, argv);
    g_database = benchDatabasePath(
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("..")));
    try {
        if (ensureBenchDatabase(g_database, QCoreApplication::applicationDirPath(), progress))
            progress(QStringLiteral("generated %1").arg(g_database));
    } catch (const fb::Error& e) {
        progress(e.text());
        return 1;
    }

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The engine's attachments end before the application does.
    g_connected.reset();
    g_closed.reset();
    g_rollup.reset();
    const QString memory = measureMemory();

    std::printf("\n");
    printPair("orders.first_rows", "dataset_ms", "raw_ms");
    printPair("orders.full_fetch", "dataset_ms", "raw_ms");
    std::printf("%s", memory.toUtf8().constData());
    printPair("doors.reread", "dataset_ms", "raw_ms");
    printPair("startup", "program_ms", "connect_ms");
    printPair("rollup", "program_ms", "raw_ms");
    printFigure("report.pages_per_s", median(g_reportRates), 1);
    printFigure("report.pages", g_reportRates.empty() ? -1 : g_reportPages, 0);
    printPair("tree.rebuild", "tree_ms", "plain_tree_ms");
    printPair("tree.rebuild_per_node_filter", "tree_ms", "plain_tree_ms");
    for (const std::string& figure : g_failed)
        std::printf("failed: %s\n", figure.c_str());
    std::fflush(stdout);
    return g_failed.empty() ? 0 : 1;
}
