// What the connection reports to its trace sink, against a real embedded database.

#include "data/fb/Connection.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TestDatabase.h"

#include <QDateTime>

#include <gtest/gtest.h>

namespace {

class TraceTest : public ::testing::Test {
protected:
    // The sink is set after open, so anything open itself might report is not captured. Each event
    // is appended to events in the order the connection reports it.
    void SetUp() override {
        db.open(file.params());
        db.setTraceSink([this](const fb::TraceEvent& event) { events << event; });
    }

    // Filters the recorded events down to one kind, keeping their order, so a test can count the
    // Execute or Error events of a single statement.
    QList<fb::TraceEvent> ofKind(fb::TraceKind kind) const {
        QList<fb::TraceEvent> list;
        for (const fb::TraceEvent& e : events)
            if (e.kind == kind) list << e;
        return list;
    }

    // Maps each parameter to its monitor line, the form in which the expected lists of the cases
    // are written.
    static QStringList texts(const QList<fb::TraceParameter>& parameters) {
        QStringList list;
        for (const fb::TraceParameter& p : parameters)
            list << p.text();
        return list;
    }

    TestDatabase file;
    fb::Connection db;
    QList<fb::TraceEvent> events;
};

// One statement with its bound values; each expected line follows the pattern :NAME(TYPE, IN) =
// value.
struct ParameterCase {
    const char* name;
    const char* sql;
    QList<QVariant> params;
    QStringList expected; // the monitor's line of each parameter
};

class TraceParameterTest : public TraceTest, public ::testing::WithParamInterface<ParameterCase> {};

TEST_P(TraceParameterTest, ExecutionCarriesEachParametersNameTypeAndValue) {
    const ParameterCase& c = GetParam();
    // The statement runs against the real schema. The textForANumberColumnShowsAsText case shows
    // that the type in parentheses comes from the column, not from the bound value.
    db.execute(QString::fromUtf8(c.sql), c.params);
    const QList<fb::TraceEvent> executed = ofKind(fb::TraceKind::Execute);
    // Each execute call must give exactly one Execute event; any extra event of that kind fails
    // here.
    ASSERT_EQ(1, executed.size());
    EXPECT_EQ(QString::fromUtf8(c.sql), executed[0].text);
    EXPECT_EQ(c.expected, texts(executed[0].parameters));
    // toText is the statement text, a newline, then the parameter lines joined by newlines. For
    // example, the integer case gives the UPDATE line followed by the NUMBERS = 42 line and the
    // ID_ORDER = -7 line.
    EXPECT_EQ(QString::fromUtf8(c.sql) + '\n' + c.expected.join('\n'), executed[0].toText());
}

// The cases fix the value format. Text is shown in single quotes with inner double quotes left
// alone, a null as <NULL>, a blob as its byte count (70000), a date as day.month.year, and numbers
// bare. Marks without a column are named P1, P2 by position.
INSTANTIATE_TEST_SUITE_P(
    Cases, TraceParameterTest,
    ::testing::Values(
        ParameterCase{"textQuoted",
                      "UPDATE ORDERS SET CUSTOM_NAME = ? WHERE ID_ORDER = 0",
                      {QStringLiteral("ООО \"Двери\"")},
                      {QStringLiteral(":CUSTOM_NAME(VARCHAR, IN) = 'ООО \"Двери\"'")}},
        ParameterCase{"null",
                      "UPDATE ORDERS SET CUSTOM_NAME = ? WHERE ID_ORDER = 0",
                      {QVariant()},
                      {QStringLiteral(":CUSTOM_NAME(VARCHAR, IN) = <NULL>")}},
        ParameterCase{"blobSize",
                      "UPDATE MODELS SET PICT = ? WHERE ID_MODEL = 0",
                      {QByteArray(70000, 'x')},
                      {QStringLiteral(":PICT(BLOB, IN) = <BLOB:70000>")}},
        ParameterCase{"integer",
                      "UPDATE ORDERS SET NUMBERS = ? WHERE ID_ORDER = ?",
                      {42, -7},
                      {QStringLiteral(":NUMBERS(INTEGER, IN) = 42"),
                       QStringLiteral(":ID_ORDER(INTEGER, IN) = -7")}},
        ParameterCase{"double",
                      "UPDATE ORDERS SET SUMMA = ? WHERE ID_ORDER = 0",
                      {1920.05},
                      {QStringLiteral(":SUMMA(DOUBLE PRECISION, IN) = 1920.05")}},
        ParameterCase{"smallint",
                      "UPDATE ORDERS SET STATUS = ? WHERE ID_ORDER = 0",
                      {20},
                      {QStringLiteral(":STATUS(SMALLINT, IN) = 20")}},
        ParameterCase{"date",
                      "UPDATE ORDERS SET DATES = ? WHERE ID_ORDER = 0",
                      {QDate(2011, 4, 24)},
                      {QStringLiteral(":DATES(DATE, IN) = 24.04.2011")}},
        ParameterCase{"textForANumberColumnShowsAsText",
                      "UPDATE ORDERS SET NUMBERS = ? WHERE ID_ORDER = 0",
                      {QStringLiteral("17")},
                      {QStringLiteral(":NUMBERS(INTEGER, IN) = '17'")}},
        ParameterCase{"insertNamesByColumn",
                      "INSERT INTO HINGES (NAME, PRICE) VALUES (?, ?)",
                      {QStringLiteral("Петля"), 150},
                      {QStringLiteral(":NAME(VARCHAR, IN) = 'Петля'"),
                       QStringLiteral(":PRICE(DOUBLE PRECISION, IN) = 150")}},
        ParameterCase{"unnamedByPosition",
                      "DELETE FROM HINGES WHERE PRICE > 10 * ? + ?",
                      {1, 2},
                      {QStringLiteral(":P1(DOUBLE PRECISION, IN) = 1"),
                       QStringLiteral(":P2(DOUBLE PRECISION, IN) = 2")}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TraceTest, FailedStatementIsReportedWithItsParametersAndTheServersText) {
    const QString sql = QStringLiteral("INSERT INTO LATCHS (NAME) VALUES (?)");
    // The bound value holds a character the server cannot transliterate, so the insert fails. The
    // Error event must still carry the statement text and the bound value.
    EXPECT_THROW(db.execute(sql, {QStringLiteral("Ручка 中")}), fb::Error);
    const QList<fb::TraceEvent> errors = ofKind(fb::TraceKind::Error);
    ASSERT_EQ(1, errors.size());
    EXPECT_EQ(sql, errors[0].text);
    EXPECT_EQ(QStringList{QStringLiteral(":NAME(VARCHAR, IN) = 'Ручка 中'")},
              texts(errors[0].parameters));
    // The server's message is matched only on a fragment, so the test does not depend on its full
    // wording.
    EXPECT_TRUE(errors[0].error.contains(QStringLiteral("Cannot transliterate")))
        << errors[0].error.toStdString();
    // The error text comes last in toText, after the statement line and the parameter lines.
    EXPECT_TRUE(errors[0].toText().endsWith(errors[0].error));
}

TEST_F(TraceTest, SinkIsOptional) {
    // An empty function clears the sink. execute must then work without calling anything, and the
    // lambda from SetUp gets no events.
    db.setTraceSink({});
    db.execute(QStringLiteral("INSERT INTO HINGES (NAME) VALUES (?)"), {QStringLiteral("Петля")});
    EXPECT_EQ(1, db.query(QStringLiteral("SELECT COUNT(*) FROM HINGES")).at(0).at(0).toInt());
    EXPECT_TRUE(events.isEmpty());
}

struct NamesCase {
    const char* name;
    const char* sql;
    int count;
    QStringList expected;
};

class ParameterNamesTest : public ::testing::TestWithParam<NamesCase> {};

TEST_P(ParameterNamesTest, NamesEachMarkByItsColumn) {
    const NamesCase& c = GetParam();
    // parameterNames takes the SQL and the number of parameters and returns one name per
    // parameter.
    EXPECT_EQ(c.expected, fb::parameterNames(QString::fromUtf8(c.sql), c.count));
}

// Each ? is named by the column it is compared with or assigned to, unquoted and upper-cased, with
// a qualifier such as d. dropped. Marks inside strings and comments are skipped. A mark with no
// column, such as an expression in VALUES, and any parameter beyond the marks are named P and
// their position.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParameterNamesTest,
    ::testing::Values(
        NamesCase{"quotedNamesAndRecordKey",
                  "UPDATE \"CFG\" SET \"NUMBERS\" = ? WHERE RDB$DB_KEY = ? AND \"PASS\" IS NOT "
                  "DISTINCT FROM ?",
                  3,
                  {"NUMBERS", "RDB$DB_KEY", "PASS"}},
        NamesCase{"qualifiedAndLowerCase", "select * from doors d where d.id_order = ?", 1,
                  {"ID_ORDER"}},
        NamesCase{"marksInsideStringsAndCommentsAreNotParameters",
                  "SELECT '?' FROM T /* ? */ WHERE A <> ? -- ?\n AND B LIKE ?", 2, {"A", "B"}},
        NamesCase{"insertWithExpression", "INSERT INTO T (A, B, C) VALUES (?, ? + 1, ?)", 3,
                  {"A", "P2", "C"}},
        NamesCase{"moreParametersThanMarks", "EXECUTE PROCEDURE P", 2, {"P1", "P2"}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
