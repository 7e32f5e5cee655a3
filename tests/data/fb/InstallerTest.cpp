// The installation: schema, demo data, vantor-initdb and the clearing script.

#include "data/DatabaseInstaller.h"
#include "data/ScriptRunner.h"
#include "tests/support/TestDatabase.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

using fb::ColumnType;

// Returns the first column of the first row as an int. The query must return at least one row.
int scalar(fb::Connection& db, const QString& sql) {
    return db.query(sql).at(0).at(0).toInt();
}

// Renders a column in the "NAME TYPE[ NOT NULL]" form used by schemaTables; for example, a
// required integer key becomes "ID_ORDER INTEGER NOT NULL". Types not handled here print as "?",
// so any unexpected type fails the comparison.
QString describe(const fb::TableColumn& c) {
    QString type;
    switch (c.type) {
    case ColumnType::SmallInt:
        type = QStringLiteral("SMALLINT");
        break;
    case ColumnType::Integer:
        type = QStringLiteral("INTEGER");
        break;
    case ColumnType::Double:
        type = QStringLiteral("DOUBLE");
        break;
    case ColumnType::VarChar:
        type = QStringLiteral("VARCHAR(%1)").arg(c.length);
        break;
    case ColumnType::Char:
        type = QStringLiteral("CHAR(%1)").arg(c.length);
        break;
    case ColumnType::Date:
        type = QStringLiteral("DATE");
        break;
    case ColumnType::Blob:
        type = QStringLiteral("BLOB");
        break;
    default:
        type = QStringLiteral("?");
    }
    return c.name + QLatin1Char(' ') + type + (c.notNull ? QStringLiteral(" NOT NULL") : QString());
}

struct TableCase {
    const char* table;
    // The text is split on ", " to compare it with describe's output, so column order counts and
    // entries cannot contain that separator.
    const char* columns; // "NAME TYPE[ NOT NULL], ..." in column order
};

// The tables and columns the program relies on, with their types, widths and required flags.
const TableCase schemaTables[] = {
    {"ORDERS",
     "ID_ORDER INTEGER NOT NULL, NUMBERS INTEGER, STATUS SMALLINT, DATES DATE, "
     "CUSTOM_NAME VARCHAR(60), CUSTOM_KONT VARCHAR(60), CUSTOM_TELEF VARCHAR(60), "
     "CUSTOM_ADDR VARCHAR(90), INFO VARCHAR(200), SUMMA DOUBLE, CURR VARCHAR(3), RATE DOUBLE, "
     "SUMMACURR DOUBLE, DELIVERY SMALLINT, DELIVERY_SUM DOUBLE, DELIVERY_ROUTE VARCHAR(25)"},
    {"DOORS",
     "ID_DOOR INTEGER NOT NULL, ID_ORDER INTEGER, ROOM VARCHAR(20), MODEL VARCHAR(30), "
     "MATERIAL VARCHAR(20), PRICE DOUBLE, PICT BLOB, DH INTEGER, DW INTEGER, POROG SMALLINT, "
     "SUM1 DOUBLE, KOR_MOD VARCHAR(15), KOR_MATERIAL VARCHAR(15), KOR_D INTEGER, "
     "KOR_W INTEGER, KOR_PRICE DOUBLE, KD INTEGER, SUM_KD DOUBLE, KW1 INTEGER, "
     "KWF1 VARCHAR(25), SUM_KW1 DOUBLE, KW2 INTEGER, KWF2 VARCHAR(25), SUM_KW2 DOUBLE, "
     "KOR_OVAL SMALLINT, KOR_OVAL_SUM DOUBLE, KOR_ADDW_SUM DOUBLE, KOR_FURN SMALLINT, "
     "KOR_FURN_SUM DOUBLE, SUMD DOUBLE, SHUTT SMALLINT, SIDE VARCHAR(1), LATCH_NUM SMALLINT, "
     "LATCH_SUM DOUBLE, LATCH_MOD VARCHAR(15), LATCH_SET SMALLINT, LATCH_SETSUM DOUBLE, "
     "HINGE_NUM SMALLINT, HINGE_SUM DOUBLE, HINGE_MOD VARCHAR(15), HINGE_SET SMALLINT, "
     "HINGE_SETSUM DOUBLE, LOCK_NUM SMALLINT, LOCK_SUM DOUBLE, LOCK_MOD VARCHAR(15), "
     "LOCK_SET SMALLINT, LOCK_SETSUM DOUBLE, HAND_MOD VARCHAR(15), HAND_SUM DOUBLE, "
     "HAND_NUM SMALLINT, HAND_SET SMALLINT, HAND_SETSUM DOUBLE, SEALANT_MOD VARCHAR(15), "
     "SEALANT_NUM DOUBLE, SEALANT_SUM DOUBLE, GLASS_MOD VARCHAR(15), GLASS_WITH SMALLINT, "
     "GLASS_KOEF DOUBLE, SUM2 DOUBLE, FURN_MOD VARCHAR(15), FURN_NUM DOUBLE, FURN_SUM DOUBLE, "
     "PACKING_SUM DOUBLE, FLOOR SMALLINT, FLOOR_SUM DOUBLE, INSTALL SMALLINT, "
     "INSTALL_SUM DOUBLE, INSTALL_WAY VARCHAR(15), SUM3 DOUBLE, SUM_ITOG DOUBLE"},
    {"CFG", "NAME VARCHAR(60), INN CHAR(12), KPP CHAR(9), ADDRESS VARCHAR(60), PHONE VARCHAR(30), "
            "BANK VARCHAR(100), CHEEF VARCHAR(30), NUMBERS INTEGER, CURRMAIN VARCHAR(3), "
            "PASS VARCHAR(16), LATCH_SETSUM DOUBLE, HINGE_SETSUM DOUBLE, LOCK_SETSUM DOUBLE, "
            "HAND_SETSUM DOUBLE, FLOOR_UPSUM DOUBLE"},
    {"MODELS", "ID_MODEL INTEGER NOT NULL, ID_PARENT INTEGER, LEVELS SMALLINT, NAME VARCHAR(20), "
               "MATERIAL VARCHAR(20), PRICE DOUBLE, PICT BLOB"},
    {"LATCHS", "NAME VARCHAR(15) NOT NULL, PRICE DOUBLE"},
    {"HINGES", "NAME VARCHAR(15), PRICE DOUBLE"},
    {"LOCKS", "NAME VARCHAR(15), PRICE DOUBLE"},
    {"GLASSES", "NAME VARCHAR(15), GW SMALLINT, KOEF DOUBLE"},
    {"HANDS", "NAME VARCHAR(15), PRICE DOUBLE"},
    {"SEALANTS", "NAME VARCHAR(15), PRICE DOUBLE"},
    {"FURN", "NAME VARCHAR(20), PRICE DOUBLE"},
    {"OBNAL", "NAME INTEGER, PRICE DOUBLE, MATERIAL VARCHAR(20)"},
    {"KOR", "NAME VARCHAR(15), MATER VARCHAR(15), KD INTEGER, KW INTEGER, PRICE DOUBLE, "
            "SUM_ADD DOUBLE"},
    {"INST", "NAME VARCHAR(25), PRICE DOUBLE"},
    {"DELIV", "NAME VARCHAR(25), PRICE DOUBLE"},
};

// These are the keyless lists. They are used both for the primary-key check and for the demo row
// counts.
const char* const referenceTables[] = {"LATCHS", "HINGES", "LOCKS", "GLASSES", "HANDS", "SEALANTS",
                                       "FURN",   "OBNAL",  "KOR",   "INST",    "DELIV"};

// An empty schema; Demo below differs only by constructing its TestDatabase with true.
class Schema : public ::testing::Test {
protected:
    void SetUp() override { db.open(file.params()); }
    TestDatabase file;
    fb::Connection db;
};

// Each table is compared as an ordered list, so names, widths and NOT NULL flags must all match. A
// relation count equal to the size of schemaTables (15) rules out extra tables.
TEST_F(Schema, TablesHaveTheColumnsTheProgramReads) {
    for (const TableCase& t : schemaTables) {
        QStringList actual;
        for (const fb::TableColumn& c : db.tableColumns(QString::fromLatin1(t.table)))
            actual << describe(c);
        EXPECT_EQ(QString::fromLatin1(t.columns).split(QStringLiteral(", ")), actual) << t.table;
    }
    EXPECT_EQ(int(std::size(schemaTables)), db.relations().size());
}

TEST_F(Schema, KeysGeneratorsAndSettingsRow) {
    EXPECT_EQ(QStringList{"ID_ORDER"}, db.primaryKey(QStringLiteral("ORDERS")));
    EXPECT_EQ(QStringList{"ID_DOOR"}, db.primaryKey(QStringLiteral("DOORS")));
    EXPECT_EQ(QStringList{"ID_MODEL"}, db.primaryKey(QStringLiteral("MODELS")));
    EXPECT_FALSE(db.hasPrimaryKey(QStringLiteral("CFG")));
    for (const char* table : referenceTables)
        EXPECT_FALSE(db.hasPrimaryKey(QString::fromLatin1(table))) << table;

    // Step 0 reads a generator without advancing it, so 0 means no key has been taken yet.
    for (const char* generator : {"GEN_ORDERS_ID", "GEN_DOORS_ID", "GEN_MODELS_ID"})
        EXPECT_EQ(0, db.generatorValue(QString::fromLatin1(generator), 0)) << generator;

    const auto cfg = db.query(QStringLiteral("SELECT NUMBERS, PASS FROM CFG"));
    // The schema holds exactly one CFG row, with NUMBERS 0 and PASS as eight zeros.
    EXPECT_EQ((QList<fb::Row>{{0, QStringLiteral("00000000")}}), cfg);
    EXPECT_EQ(QStringLiteral("WIN1251"),
              db.query(QStringLiteral("SELECT TRIM(RDB$CHARACTER_SET_NAME) FROM RDB$DATABASE"))
                  .at(0)
                  .at(0)
                  .toString());
}

// Doors 1 and 2 belong to order 1, and door 3 belongs to order 2. Deleting order 1 must leave only
// door 3. A door pointing at order 99, which does not exist, must be rejected.
TEST_F(Schema, DeletingAnOrderTakesItsDoors) {
    db.execute(QStringLiteral("INSERT INTO ORDERS (ID_ORDER, NUMBERS) VALUES (1, 1)"));
    db.execute(QStringLiteral("INSERT INTO ORDERS (ID_ORDER, NUMBERS) VALUES (2, 2)"));
    for (int door = 1; door <= 3; ++door)
        db.execute(QStringLiteral("INSERT INTO DOORS (ID_DOOR, ID_ORDER) VALUES (?, ?)"),
                   {door, door == 3 ? 2 : 1});
    EXPECT_EQ(1, db.execute(QStringLiteral("DELETE FROM ORDERS WHERE ID_ORDER = 1")));
    EXPECT_EQ(1, scalar(db, QStringLiteral("SELECT COUNT(*) FROM DOORS")));
    EXPECT_THROW(db.execute(QStringLiteral("INSERT INTO DOORS (ID_DOOR, ID_ORDER) VALUES (9, 99)")),
                 fb::Error);
}

class Demo : public ::testing::Test {
protected:
    void SetUp() override { db.open(file.params()); }
    TestDatabase file{true};
    fb::Connection db;
};

// Each reference table holds 3 to 6 rows. The catalogue has two top-level sections (LEVELS 0,
// ID_PARENT 0) and one subsection (LEVELS 1).
TEST_F(Demo, EveryListAndTheCatalogueHaveRows) {
    for (const char* table : referenceTables) {
        const int rows = scalar(db, QStringLiteral("SELECT COUNT(*) FROM %1").arg(table));
        EXPECT_GE(rows, 3) << table;
        EXPECT_LE(rows, 6) << table;
    }
    EXPECT_EQ(2, scalar(db, QStringLiteral(
                                "SELECT COUNT(*) FROM MODELS WHERE LEVELS = 0 AND ID_PARENT = 0")));
    EXPECT_EQ(1, scalar(db, QStringLiteral("SELECT COUNT(*) FROM MODELS WHERE LEVELS = 1")));
    // Every model hangs under an existing section or subsection and has a picture in one of the
    // formats the picture control shows (that each one decodes is tested with the control).
    const auto models = db.query(
        QStringLiteral("SELECT m.NAME, m.PICT, m.PRICE, p.LEVELS FROM MODELS m "
                       "LEFT JOIN MODELS p ON p.ID_MODEL = m.ID_PARENT WHERE m.LEVELS = 2"));
    EXPECT_GE(models.size(), 8);
    for (const fb::Row& m : models) {
        const QByteArray picture = m.at(1).toByteArray();
        // These prefixes are the standard file signatures of BMP, JPEG and GIF.
        EXPECT_TRUE(picture.startsWith("BM") || picture.startsWith("\xFF\xD8\xFF") ||
                    picture.startsWith("GIF8"))
            << m.at(0).toString().toStdString();
        EXPECT_GT(m.at(2).toDouble(), 0);
        // p.LEVELS is NULL when the LEFT JOIN found no parent, so a valid value shows the parent
        // row exists.
        EXPECT_TRUE(m.at(3).isValid()) << m.at(0).toString().toStdString();
    }
}

TEST_F(Demo, OrdersAreConsistentWithNumberingAndGenerators) {
    EXPECT_GE(scalar(db, QStringLiteral("SELECT COUNT(*) FROM ORDERS")), 6);
    // The numbering counter in CFG must equal the highest order number already used.
    EXPECT_EQ(scalar(db, QStringLiteral("SELECT MAX(NUMBERS) FROM ORDERS")),
              scalar(db, QStringLiteral("SELECT NUMBERS FROM CFG")));
    // Each of the statuses 0, 10 and 20 occurs at least once.
    EXPECT_EQ(3, scalar(db, QStringLiteral("SELECT COUNT(DISTINCT STATUS) FROM ORDERS "
                                           "WHERE STATUS IN (0, 10, 20)")));
    // No order may have fewer than 1 or more than 3 doors.
    EXPECT_EQ(0, scalar(db, QStringLiteral(
                                "SELECT COUNT(*) FROM ORDERS o WHERE (SELECT COUNT(*) FROM DOORS d "
                                "WHERE d.ID_ORDER = o.ID_ORDER) NOT BETWEEN 1 AND 3")));
    // The order total is its doors plus delivery.
    EXPECT_EQ(
        0, scalar(db, QStringLiteral(
                          "SELECT COUNT(*) FROM ORDERS o WHERE ABS(o.SUMMA - (SELECT SUM(SUM_ITOG) "
                          "FROM DOORS d WHERE d.ID_ORDER = o.ID_ORDER) - o.DELIVERY * "
                          "o.DELIVERY_SUM) > 0.005")));
    // New keys from the generators do not collide with the demo rows.
    const struct {
        const char* generator;
        const char* maxKey;
    } keys[] = {{"GEN_ORDERS_ID", "SELECT MAX(ID_ORDER) FROM ORDERS"},
                {"GEN_DOORS_ID", "SELECT MAX(ID_DOOR) FROM DOORS"},
                {"GEN_MODELS_ID", "SELECT MAX(ID_MODEL) FROM MODELS"}};
    // Step 0 reads the generator's current value. It must be at least the largest demo key, so the
    // next value, one higher, cannot clash with an existing row.
    for (const auto& k : keys)
        EXPECT_GE(db.generatorValue(QString::fromLatin1(k.generator), 0),
                  scalar(db, QString::fromLatin1(k.maxKey)))
            << k.generator;
}

TEST_F(Demo, ClearingScriptRemovesOrdersButKeepsCatalogueAndSettings) {
    // Three counts are packed into one number. For example, 10 models, 5 KOR rows and 4 DELIV rows
    // give 10054. This works because KOR and DELIV hold at most 6 rows each, so their terms never
    // overlap.
    const QString catalogue = QStringLiteral(
        "SELECT (SELECT COUNT(*) FROM MODELS) * 1000 + (SELECT COUNT(*) FROM KOR) * 10 + "
        "(SELECT COUNT(*) FROM DELIV) FROM RDB$DATABASE");
    const int before = scalar(db, catalogue);
    // VANTOR_INSTALL_DIR is a string macro joined to the file name by literal concatenation.
    QFile script(QStringLiteral(VANTOR_INSTALL_DIR "/UPDCLR.OLD"));
    ASSERT_TRUE(script.open(QIODevice::ReadOnly));
    ScriptRunner().run(db, QString::fromUtf8(script.readAll()), {});

    EXPECT_EQ(0, scalar(db, QStringLiteral("SELECT COUNT(*) FROM ORDERS")));
    EXPECT_EQ(0, scalar(db, QStringLiteral("SELECT COUNT(*) FROM DOORS")));
    EXPECT_EQ(before, scalar(db, catalogue));
    const auto cfg = db.query(QStringLiteral("SELECT NUMBERS, NAME FROM CFG"));
    ASSERT_EQ(1, cfg.size());
    // NUMBERS is reset to 0 while the company name stays.
    EXPECT_EQ(0, cfg.at(0).at(0).toInt());
    EXPECT_FALSE(cfg.at(0).at(1).toString().isEmpty());
    // Both generators restart, so the next value each gives is 1.
    EXPECT_EQ(1, db.generatorValue(QStringLiteral("GEN_ORDERS_ID")));
    EXPECT_EQ(1, db.generatorValue(QStringLiteral("GEN_DOORS_ID")));
}

// Keeps the defaults of -1 and an empty stdErr when runInitdb gives up waiting.
struct InitdbRun {
    int exitCode = -1;
    QString stdErr;
};

// Runs vantor-initdb from the folder of the test binary and waits up to 60000 ms. On timeout it
// returns the defaults, which fail any check on the exit code.
InitdbRun runInitdb(const QStringList& arguments) {
    QProcess process;
    process.start(QCoreApplication::applicationDirPath() + QStringLiteral("/vantor-initdb"),
                  arguments);
    if (!process.waitForFinished(60000)) return {};
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardError())};
}

// The new file is opened with the scratch database's other params. Doors with pictures show that
// the demo rows were loaded.
TEST(Initdb, CreatesTheDemoDatabase) {
    TestDatabase scratch;
    const QString path = scratch.dir() + QStringLiteral("/NEW.GDB");
    const InitdbRun run = runInitdb({QStringLiteral("--demo"), path});
    ASSERT_EQ(0, run.exitCode) << run.stdErr.toStdString();
    fb::Connection db;
    fb::ConnectParams params = scratch.params();
    params.database = path;
    db.open(params);
    EXPECT_GT(scalar(db, QStringLiteral("SELECT COUNT(*) FROM DOORS WHERE PICT IS NOT NULL")), 0);
}

TEST(Initdb, RefusesAnExistingFileAndBadArguments) {
    TestDatabase existing;
    // The file's bytes are read before the refused run, so byte equality afterwards shows the file
    // was left unchanged.
    const QByteArray before = [&] {
        QFile f(existing.path());
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();

    // An existing file is refused with exit code 1 and a message on stderr. Bad arguments, below,
    // give exit code 2 with the usage line.
    const InitdbRun refused = runInitdb({existing.path()});
    EXPECT_EQ(1, refused.exitCode);
    EXPECT_TRUE(refused.stdErr.contains(QStringLiteral("уже существует")))
        << refused.stdErr.toStdString();
    QFile after(existing.path());
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_TRUE(after.readAll() == before) << "the existing database was changed";

    // The bad arguments are: no path, two paths, --demo without a path, and --force with a path.
    const QStringList badArguments[] = {{}, {"a.gdb", "b.gdb"}, {"--demo"}, {"--force", "a.gdb"}};
    for (const QStringList& args : badArguments) {
        const InitdbRun bad = runInitdb(args);
        EXPECT_EQ(2, bad.exitCode) << args.join(' ').toStdString();
        EXPECT_TRUE(bad.stdErr.contains(QStringLiteral("vantor-initdb [--demo]")));
    }
}

// A failing installation leaves no half-made file behind.
TEST(Installer, FailureRemovesTheNewFile) {
    // schema.sql holds one valid statement and one broken one. The error must quote the broken
    // statement, and no file may remain at the new path after the throw.
    TestDatabase scratch;
    const QString installDir = scratch.dir() + QStringLiteral("/install");
    QDir().mkpath(installDir);
    QFile schema(installDir + QStringLiteral("/schema.sql"));
    ASSERT_TRUE(schema.open(QIODevice::WriteOnly));
    schema.write("CREATE TABLE A (X INTEGER);\nCREATE TABLE BROKEN (;\n");
    schema.close();

    const QString path = scratch.dir() + QStringLiteral("/HALF.GDB");
    try {
        installDatabase(path, installDir, false);
        ADD_FAILURE() << "the broken schema was accepted";
    } catch (const fb::Error& e) {
        EXPECT_TRUE(e.text().contains(QStringLiteral("CREATE TABLE BROKEN"))) << e.what();
    }
    EXPECT_FALSE(QFileInfo::exists(path));
}

} // namespace
