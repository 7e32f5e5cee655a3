// The Firebird gateway against a real embedded database.

#include "data/fb/Connection.h"
#include "tests/support/TestDatabase.h"

#include <QDateTime>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

// Each test gets its own TestDatabase and an open connection. The trace sink records every event
// twice: once as the raw event and once as a prefixed line. Tests can then check both the event
// fields and the order of steps as plain text.
class ConnectionTest : public ::testing::Test {
protected:
    void SetUp() override {
        db.open(file.params());
        // The sink is set only after open, so any events from the attach itself are not recorded.
        db.setTraceSink([this](const fb::TraceEvent& event) {
            events << event;
            trace << prefixOf(event.kind) + event.text;
        });
    }

    // Returns the first column of the first row as an int. The query must return at least one row.
    int count(const QString& sql, const QList<QVariant>& params = {}) {
        return db.query(sql, params).at(0).at(0).toInt();
    }

    // Only these three kinds get a prefix. Every other kind appears in trace as its bare text,
    // such as "commit", "rollback" or "detach", which the tests below compare.
    static QString prefixOf(fb::TraceKind kind) {
        switch (kind) {
        case fb::TraceKind::Prepare: return QStringLiteral("prepare: ");
        case fb::TraceKind::Execute: return QStringLiteral("execute: ");
        case fb::TraceKind::Error: return QStringLiteral("error: ");
        default: return {};
        }
    }

    TestDatabase file;
    QList<fb::TraceEvent> events;
    QStringList trace; // each event as "prepare: sql", "execute: sql", "error: sql" or its text
    fb::Connection db;
};

// Returns the fb::Error text, or "<no error>" when the action does not throw. A missing failure
// then shows up as a failed contains check that prints that marker. Exceptions of other types are
// not caught here.
QString errorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const fb::Error& e) {
        return e.text();
    }
    return QStringLiteral("<no error>");
}

// Appends the bytes 0 to 255 in order, repeat times. For example, repeat 300 gives 76800 bytes,
// including zero bytes and every high byte.
QByteArray everyByte(int repeat) {
    QByteArray bytes;
    for (int r = 0; r < repeat; ++r)
        for (int b = 0; b < 256; ++b)
            bytes.append(char(b));
    return bytes;
}

// in is bound as the parameter. out and outType are what reading the column back must yield.
struct TypeCase {
    const char* column; // column of table T below
    QVariant in;
    QVariant out;
    QMetaType::Type outType;
};

// Every value type the program stores, bound as a parameter and read back; a parameter of
// another type than the column is converted by the engine.
TEST_F(ConnectionTest, ValuesOfEveryTypeRoundTripIncludingNull) {
    // Table T has one column per type. Each case writes its own rows by ID, so the cases never see
    // each other's values.
    db.execute(QStringLiteral(
        "CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, SI SMALLINT, I INTEGER, BI BIGINT, "
        "D DOUBLE PRECISION, F FLOAT, N NUMERIC(15,2), DT DATE, TM TIME, TS TIMESTAMP, "
        "VC VARCHAR(20), CH CHAR(10), B BLOB SUB_TYPE 0, TB BLOB SUB_TYPE 1, BO BOOLEAN)"));

    const QString cyrillic = QStringLiteral("Дверь «Классика» №5");
    const QString longText = QStringLiteral("Шпон дуба, ").repeated(5000);
    const QByteArray picture = everyByte(300); // larger than one blob segment
    // The 250 milliseconds check that time and timestamp values keep their sub-second part.
    const QDateTime stamp(QDate(2026, 3, 2), QTime(13, 45, 30, 250));
    // The expected values show the conversions. The string "42" in INTEGER reads back as Int 42.
    // FLOAT and NUMERIC read back as Double. A QDate in TIMESTAMP gains midnight. A null QString
    // in VARCHAR reads back as an empty string, not NULL. An empty QByteArray in a binary blob
    // reads back as an empty QByteArray.
    const TypeCase cases[] = {
        {"SI", 123, 123, QMetaType::Int},
        {"SI", -32768, -32768, QMetaType::Int},
        {"I", -5, -5, QMetaType::Int},
        {"I", QStringLiteral("42"), 42, QMetaType::Int},
        {"I", 7.0, 7, QMetaType::Int},
        {"BI", qlonglong(1234567890123), qlonglong(1234567890123), QMetaType::LongLong},
        {"D", 1234.565, 1234.565, QMetaType::Double},
        {"D", 7, 7.0, QMetaType::Double},
        {"D", QStringLiteral("0.1"), 0.1, QMetaType::Double},
        {"F", 1.5, 1.5, QMetaType::Double},
        {"N", 12.34, 12.34, QMetaType::Double},
        {"N", QStringLiteral("5.5"), 5.5, QMetaType::Double},
        {"DT", QDate(2026, 3, 2), QDate(2026, 3, 2), QMetaType::QDate},
        {"DT", QDate(1858, 11, 16), QDate(1858, 11, 16), QMetaType::QDate},
        {"TM", QTime(13, 45, 30, 250), QTime(13, 45, 30, 250), QMetaType::QTime},
        {"TS", stamp, stamp, QMetaType::QDateTime},
        {"TS", QDate(2026, 4, 1), QDateTime(QDate(2026, 4, 1), QTime(0, 0)), QMetaType::QDateTime},
        {"VC", cyrillic, cyrillic, QMetaType::QString},
        {"VC", QString(), QStringLiteral(""), QMetaType::QString},
        {"VC", QStringLiteral(""), QStringLiteral(""), QMetaType::QString},
        {"VC", 15, QStringLiteral("15"), QMetaType::QString},
        {"CH", QStringLiteral("абв"), QStringLiteral("абв"), QMetaType::QString},
        {"B", picture, picture, QMetaType::QByteArray},
        {"B", QByteArray(), QByteArray(), QMetaType::QByteArray},
        {"TB", longText, longText, QMetaType::QString},
        {"BO", true, true, QMetaType::Bool},
        {"BO", 0, false, QMetaType::Bool},
    };

    // Each case uses two IDs: the odd one holds the value and the even one holds NULL. The first
    // case uses 1 and 2, the second 3 and 4.
    int id = 0;
    for (const TypeCase& c : cases) {
        // The label cuts the input to 40 characters, which keeps the 55000-character longText (11
        // characters repeated 5000 times) readable in a failure message.
        SCOPED_TRACE(std::string(c.column) + " <- " + c.in.toString().left(40).toStdString());
        ++id;
        ASSERT_EQ(
            1,
            db.execute(
                QStringLiteral("INSERT INTO T (ID, %1) VALUES (?, ?)").arg(QLatin1String(c.column)),
                {id, c.in}));
        const QVariant read =
            db.query(QStringLiteral("SELECT %1 FROM T WHERE ID = ?").arg(QLatin1String(c.column)),
                     {id})
                .at(0)
                .at(0);
        // The type is checked separately because QVariant equality can compare across types; for
        // example, Int 7 would equal Double 7.0.
        EXPECT_EQ(c.outType, read.typeId());
        EXPECT_EQ(c.out, read);

        // And NULL for the same column, bound and read.
        ++id;
        db.execute(
            QStringLiteral("INSERT INTO T (ID, %1) VALUES (?, ?)").arg(QLatin1String(c.column)),
            {id, QVariant()});
        const fb::Row nullRow =
            db.query(QStringLiteral("SELECT %1 FROM T WHERE ID = ?").arg(QLatin1String(c.column)),
                     {id})
                .at(0);
        // NULL is read back as an invalid QVariant for every column type in the table.
        EXPECT_FALSE(nullRow.at(0).isValid());
    }
}

// Text blobs are transliterated like any text: the engine sees WIN1251 characters, not the
// bytes of UTF-8.
TEST_F(ConnectionTest, TextBlobIsStoredAsCharactersOfTheDatabase) {
    db.execute(QStringLiteral("CREATE TABLE NOTES (T BLOB SUB_TYPE 1)"));
    db.execute(QStringLiteral("INSERT INTO NOTES (T) VALUES (?)"), {QStringLiteral("Шпон дуба")});
    const fb::Row row = db.query(QStringLiteral("SELECT CHAR_LENGTH(T), OCTET_LENGTH(T), "
                                                "CAST(SUBSTRING(T FROM 6 FOR 4) AS VARCHAR(4)) "
                                                "FROM NOTES"))
                            .at(0);
    // Nine characters in nine bytes means one byte per character, as in WIN1251. UTF-8 would need
    // 17 bytes for the eight Cyrillic letters and the space. SUBSTRING counts characters, so
    // positions 6 to 9 give the second word.
    EXPECT_EQ((fb::Row{qlonglong(9), qlonglong(9), QStringLiteral("дуба")}), row);
}

TEST_F(ConnectionTest, CursorDescribesItsColumns) {
    // The select mixes ORDERS columns, aliased CFG columns and a computed expression. All checks
    // read only the cursor's description, without fetching a row.
    auto cursor = db.openCursor(QStringLiteral(
        "SELECT ID_ORDER, STATUS, CUSTOM_NAME, SUMMA, DATES, c.INN, c.KPP, 1 + 1 AS TWO "
        "FROM ORDERS, CFG c"));
    const auto& columns = cursor->columns();
    ASSERT_EQ(8, columns.size());
    EXPECT_EQ(fb::ColumnType::Integer, columns[0].type);
    EXPECT_FALSE(columns[0].nullable);
    EXPECT_EQ(QStringLiteral("ORDERS"), columns[0].relation);
    EXPECT_EQ(fb::ColumnType::SmallInt, columns[1].type);
    EXPECT_EQ(fb::ColumnType::VarChar, columns[2].type);
    EXPECT_EQ(60, columns[2].length);
    EXPECT_EQ(fb::ColumnType::Double, columns[3].type);
    EXPECT_EQ(fb::ColumnType::Date, columns[4].type);
    EXPECT_EQ(fb::ColumnType::Char, columns[5].type);
    EXPECT_EQ(12, columns[5].length);
    // field is the column's name in its table, and name is its output name. The computed 1 + 1 has
    // only the alias TWO and an empty relation.
    EXPECT_EQ(QStringLiteral("KPP"), columns[6].field);
    EXPECT_EQ(QStringLiteral("TWO"), columns[7].name);
    EXPECT_TRUE(columns[7].relation.isEmpty());
}

// Reference tables have no key: two equal rows are told apart by the record key alone.
TEST_F(ConnectionTest, RowIsUpdatedByItsRecordKey) {
    // The two rows are identical, so neither NAME nor PRICE can single one out.
    db.execute(QStringLiteral("INSERT INTO LATCHS (NAME, PRICE) VALUES ('Торцевой', 100)"));
    db.execute(QStringLiteral("INSERT INTO LATCHS (NAME, PRICE) VALUES ('Торцевой', 100)"));

    auto cursor = db.openCursor(QStringLiteral("SELECT l.RDB$DB_KEY, l.* FROM LATCHS l"));
    EXPECT_EQ(fb::ColumnType::DbKey, cursor->columns().at(0).type);
    fb::Row first;
    ASSERT_TRUE(cursor->fetch(first));
    // The record key arrives as 8 raw bytes and is bound back as a parameter to match RDB$DB_KEY.
    const QByteArray key = first.at(0).toByteArray();
    ASSERT_EQ(8, key.size());

    EXPECT_EQ(1, db.execute(QStringLiteral("UPDATE LATCHS SET PRICE = ? WHERE RDB$DB_KEY = ?"),
                            {250.0, key}));
    // Only the row whose key matches was changed; the other copy keeps 100.
    const auto rows = db.query(QStringLiteral("SELECT RDB$DB_KEY, PRICE FROM LATCHS"));
    ASSERT_EQ(2, rows.size());
    for (const fb::Row& row : rows)
        EXPECT_EQ(row.at(0).toByteArray() == key ? 250.0 : 100.0, row.at(1).toDouble());
}

// A call without a step adds 1. Step 0 reads the current value without changing it, so the value
// stays at 2. Step 10 moves it from 2 to 12. The trace check fixes the exact SQL text, with the
// generator name in double quotes.
TEST_F(ConnectionTest, GeneratorGivesNextValuesWithTheProgramsStatement) {
    EXPECT_EQ(1, db.generatorValue(QStringLiteral("GEN_ORDERS_ID")));
    EXPECT_EQ(2, db.generatorValue(QStringLiteral("GEN_ORDERS_ID")));
    EXPECT_EQ(2, db.generatorValue(QStringLiteral("GEN_ORDERS_ID"), 0));
    EXPECT_EQ(12, db.generatorValue(QStringLiteral("GEN_ORDERS_ID"), 10));
    EXPECT_TRUE(trace.contains(
        QStringLiteral("execute: SELECT GEN_ID(\"GEN_ORDERS_ID\", 1) FROM RDB$DATABASE")));
}

// Prices 100, 200 and 300 double to 200, 400 and 600. The first delete then removes the two rows
// above 300, the second finds none, and one row remains.
TEST_F(ConnectionTest, ExecuteReportsRowsChangedAndEveryStepIsTraced) {
    for (int n = 1; n <= 3; ++n)
        EXPECT_EQ(1, db.execute(QStringLiteral("INSERT INTO HINGES (NAME, PRICE) VALUES (?, ?)"),
                                {QStringLiteral("Петля %1").arg(n), n * 100}));
    EXPECT_EQ(3, db.execute(QStringLiteral("UPDATE HINGES SET PRICE = PRICE * 2")));
    EXPECT_EQ(2, db.execute(QStringLiteral("DELETE FROM HINGES WHERE PRICE > ?"), {300}));
    EXPECT_EQ(0, db.execute(QStringLiteral("DELETE FROM HINGES WHERE PRICE > ?"), {300}));
    EXPECT_EQ(1, count(QStringLiteral("SELECT COUNT(*) FROM HINGES")));

    const QString update = QStringLiteral("UPDATE HINGES SET PRICE = PRICE * 2");
    // QStringList::value returns an empty string past the end, so a missing next step fails the
    // comparison instead of crashing.
    const qsizetype at = trace.indexOf(QStringLiteral("execute: ") + update);
    ASSERT_GE(at, 0);
    // The write is committed as the very next traced step after it runs.
    EXPECT_EQ(QStringLiteral("commit"), trace.value(at + 1));

    trace.clear();
    events.clear();
    const QString failing = QStringLiteral("INSERT INTO ORDERS (ID_ORDER) VALUES (NULL)");
    EXPECT_THROW(db.execute(failing), fb::Error);
    // The last trace line is the error report itself, so the rollback must come directly before
    // it.
    EXPECT_EQ(QStringLiteral("rollback"), trace.value(trace.size() - 2));
    ASSERT_FALSE(events.isEmpty());
    EXPECT_EQ(fb::TraceKind::Error, events.last().kind);
    // The Error event carries the failing SQL in text and the server message in error. The message
    // names ID_ORDER, the column that rejected NULL.
    EXPECT_EQ(failing, events.last().text);
    EXPECT_TRUE(events.last().error.contains(QStringLiteral("ID_ORDER")))
        << events.last().error.toStdString();

    trace.clear();
    // With nothing pending, close traces exactly two steps in this order: ending the read
    // transaction, then detaching.
    db.close();
    EXPECT_EQ((QStringList{QStringLiteral("end read transaction"), QStringLiteral("detach")}),
              trace);
}

// A repeated parameterised select (re-reading an order's doors) is prepared once.
TEST_F(ConnectionTest, RepeatedStatementsArePreparedOnce) {
    // GW is bound both as an int and as the string "77", so a change of parameter type must not
    // cause a second prepare either.
    const QString select = QStringLiteral("SELECT NAME FROM GLASSES WHERE GW = ?");
    const QString insert = QStringLiteral("INSERT INTO GLASSES (NAME, GW, KOEF) VALUES (?, ?, ?)");
    for (int n = 0; n < 5; ++n) {
        db.execute(insert, {QStringLiteral("Стекло %1").arg(n), n, 1.0 + n / 10.0});
        EXPECT_EQ(1, db.query(select, {n}).size());
        EXPECT_EQ(0, db.query(select, {QStringLiteral("77")}).size());
    }
    // Each text is prepared once, although the select runs 10 times and the insert 5 times.
    EXPECT_EQ(1, trace.count(QStringLiteral("prepare: ") + select));
    EXPECT_EQ(1, trace.count(QStringLiteral("prepare: ") + insert));
}

// Two cursors over the same statement text at once, as a master and a detail grid may have.
TEST_F(ConnectionTest, TwoOpenCursorsOfTheSameStatementReadTheirOwnRows) {
    // Rows are named 1 to 6; odd names cost 100 and even names cost 200.
    for (int n = 1; n <= 6; ++n)
        db.execute(QStringLiteral("INSERT INTO OBNAL (NAME, PRICE) VALUES (?, ?)"),
                   {n, n % 2 ? 100 : 200});
    const QString sql = QStringLiteral("SELECT NAME FROM OBNAL WHERE PRICE = ? ORDER BY NAME");
    auto odd = db.openCursor(sql, {100});
    auto even = db.openCursor(sql, {200});
    QList<int> odds, evens;
    fb::Row row;
    // The fetches alternate between the two cursors, so each must keep its own parameters and
    // position although the SQL text is the same. The loop stops once neither returns a row.
    while (true) {
        const bool a = odd->fetch(row);
        if (a) odds << row.at(0).toInt();
        const bool b = even->fetch(row);
        if (b) evens << row.at(0).toInt();
        if (!a && !b) break;
    }
    EXPECT_EQ((QList<int>{1, 3, 5}), odds);
    EXPECT_EQ((QList<int>{2, 4, 6}), evens);
    // Both are done: the statement is free for the next reader again.
    EXPECT_EQ(3, db.query(sql, {100}).size());
}

// Rows are fetched one by one: a row that cannot be computed fails only when it is reached.
TEST_F(ConnectionTest, CursorFetchesOnDemand) {
    // Prices 1 to 5 make the divisor 4, 3, 2, 1 and then 0. The first four rows give 25, 33, 50
    // and 100, and the fifth fails.
    for (int n = 1; n <= 5; ++n)
        db.execute(QStringLiteral("INSERT INTO INST (NAME, PRICE) VALUES (?, ?)"), {n, n});
    auto cursor = db.openCursor(
        QStringLiteral("SELECT 100 / (5 - CAST(PRICE AS INTEGER)) FROM INST ORDER BY PRICE"));
    fb::Row row;
    for (int n = 1; n <= 4; ++n) {
        ASSERT_TRUE(cursor->fetch(row));
        EXPECT_EQ(100 / (5 - n), row.at(0).toInt());
    }
    try {
        cursor->fetch(row);
        ADD_FAILURE() << "division by zero was not reported";
    } catch (const fb::Error& e) {
        EXPECT_TRUE(e.text().contains(QStringLiteral("divide by zero"))) << e.what();
    }
    // After the failed fetch, the cursor reports no more rows instead of throwing again.
    EXPECT_FALSE(cursor->fetch(row));
}

// The read transaction sees what a write committed, and metadata changes are not blocked by
// statements kept prepared.
TEST_F(ConnectionTest, ReadsSeeCommittedChangesIncludingNewColumns) {
    // The same SELECT * text is queried between writes. After the ALTER it must return the new
    // column B, so its result cannot use a column list described before the change.
    db.execute(QStringLiteral("CREATE TABLE X (A INTEGER)"));
    const QString select = QStringLiteral("SELECT * FROM X");
    EXPECT_TRUE(db.query(select).isEmpty());
    db.execute(QStringLiteral("INSERT INTO X (A) VALUES (1)"));
    EXPECT_EQ(1, db.query(select).size());

    db.execute(QStringLiteral("ALTER TABLE X ADD B VARCHAR(5)"));
    db.execute(QStringLiteral("UPDATE X SET B = 'б'"));
    const auto rows = db.query(select);
    ASSERT_EQ(1, rows.size());
    EXPECT_EQ((fb::Row{1, QStringLiteral("б")}), rows.at(0));

    db.execute(QStringLiteral("DROP TABLE X"));
    // relations() must no longer list X once the drop is committed.
    for (const fb::Relation& r : db.relations())
        EXPECT_NE(QStringLiteral("X"), r.name);
}

TEST_F(ConnectionTest, TablesAndKeysAreListed) {
    QStringList names;
    for (const fb::Relation& r : db.relations()) {
        names << r.name;
        EXPECT_FALSE(r.isView) << r.name.toStdString();
    }
    // The list is in alphabetical order and holds user tables only. CFG and LATCHS have no primary
    // key, so primaryKey gives an empty list and hasPrimaryKey gives false.
    EXPECT_EQ((QStringList{"CFG", "DELIV", "DOORS", "FURN", "GLASSES", "HANDS", "HINGES", "INST",
                           "KOR", "LATCHS", "LOCKS", "MODELS", "OBNAL", "ORDERS", "SEALANTS"}),
              names);
    EXPECT_EQ(QStringList{QStringLiteral("ID_ORDER")}, db.primaryKey(QStringLiteral("ORDERS")));
    EXPECT_TRUE(db.hasPrimaryKey(QStringLiteral("DOORS")));
    EXPECT_FALSE(db.hasPrimaryKey(QStringLiteral("CFG")));
    EXPECT_TRUE(db.primaryKey(QStringLiteral("LATCHS")).isEmpty());
}

struct ErrorCase {
    const char* name;
    // action also receives the TestDatabase, so cases can build params for another file or client
    // library.
    std::function<void(fb::Connection&, const TestDatabase&)> action;
    const char* expected; // part of the message
};

TEST_F(ConnectionTest, FailuresCarryTheServersText) {
    const ErrorCase cases[] = {
        {"bad statement",
         [](fb::Connection& c, const TestDatabase&) { c.execute(QStringLiteral("SELEKT 1")); },
         "Token unknown"},
        {"bad select",
         [](fb::Connection& c, const TestDatabase&) {
             c.query(QStringLiteral("SELECT NOPE FROM ORDERS"));
         },
         "Column unknown"},
        {"character outside WIN1251",
         [](fb::Connection& c, const TestDatabase&) {
             c.execute(QStringLiteral("INSERT INTO LATCHS (NAME) VALUES (?)"),
                       {QStringLiteral("Ручка 中")});
         },
         "Cannot transliterate character between character sets"},
        {"text longer than the column",
         [](fb::Connection& c, const TestDatabase&) {
             // 40000 characters far exceed the 15-character LATCHS.NAME column.
             c.execute(QStringLiteral("INSERT INTO LATCHS (NAME) VALUES (?)"),
                       {QString(40000, QLatin1Char('x'))});
         },
         "string right truncation"},
        {"missing file",
         [](fb::Connection& c, const TestDatabase& t) {
             fb::ConnectParams p = t.params();
             p.database = t.dir() + QStringLiteral("/NOPE.GDB");
             c.open(p);
         },
         "NOPE.GDB"},
        {"missing client library",
         [](fb::Connection& c, const TestDatabase& t) {
             fb::ConnectParams p = t.params();
             p.clientLibrary = QStringLiteral("/nowhere/libfbclient.so.2");
             c.open(p);
         },
         "/nowhere/libfbclient.so.2: cannot open shared object file"},
        {"wrong parameter count",
         [](fb::Connection& c, const TestDatabase&) {
             c.execute(QStringLiteral("DELETE FROM LATCHS WHERE NAME = ?"));
         },
         "параметров"},
    };
    // Each case gets a fresh connection, so a failed open or statement in one case cannot affect
    // the next. The fixture's db is kept for the final count.
    for (const ErrorCase& c : cases) {
        SCOPED_TRACE(c.name);
        fb::Connection connection;
        connection.open(file.params());
        const QString text = errorOf([&] { c.action(connection, file); });
        EXPECT_TRUE(text.contains(QString::fromUtf8(c.expected))) << text.toStdString();
    }
    // Nothing half-written stays behind.
    EXPECT_EQ(0, count(QStringLiteral("SELECT COUNT(*) FROM LATCHS")));
}

} // namespace
