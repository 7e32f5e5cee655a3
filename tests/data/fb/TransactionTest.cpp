// Units of work, statement ownership and identifiers of the gateway, against a real embedded
// database.

#include "data/fb/Connection.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TestDatabase.h"

#include <optional>

#include <gtest/gtest.h>

namespace {

class TransactionTest : public ::testing::Test {
protected:
    // TestDatabase is a fixture member, so each test opens its own database file.
    void SetUp() override { db.open(file.params()); }

    // The table text is pasted in verbatim, so a caller may pass a WHERE clause along with the
    // name, as with CFG WHERE NUMBERS = 77 below.
    int count(const QString& table) {
        return db.query(QStringLiteral("SELECT COUNT(*) FROM ") + table).at(0).at(0).toInt();
    }

    // The price is fixed at 10; only the name is bound.
    void insertHinge(const QString& name) {
        db.execute(QStringLiteral("INSERT INTO HINGES (NAME, PRICE) VALUES (?, 10)"), {name});
    }

    TestDatabase file;
    fb::Connection db;
};

TEST_F(TransactionTest, WritesLandTogetherWhenCommitted) {
    {
        fb::Transaction work(db);
        // While the unit is alive, the connection exposes it as its current transaction, and the
        // execute calls on db below go through it.
        EXPECT_EQ(&work, db.currentTransaction());
        insertHinge(QStringLiteral("Первая"));
        insertHinge(QStringLiteral("Вторая"));
        // Not visible outside the unit before it commits.
        fb::Connection other;
        // A second connection to the same file sees the database from outside this unit.
        other.open(file.params());
        EXPECT_EQ(0, other.query(QStringLiteral("SELECT COUNT(*) FROM HINGES")).at(0).at(0).toInt());
        work.commit();
        EXPECT_FALSE(work.isActive());
    }
    // Leaving the scope destroys the committed unit, and the connection has no current transaction
    // again.
    EXPECT_EQ(nullptr, db.currentTransaction());
    EXPECT_EQ(2, count(QStringLiteral("HINGES")));
}

struct EndCase {
    const char* name;
    // The optional lets a case end the unit early with reset, which a plain local could not.
    std::function<void(fb::Connection&, std::optional<fb::Transaction>&)> end;
};

class TransactionEndTest : public TransactionTest, public ::testing::WithParamInterface<EndCase> {};

// However the unit ends without a commit, none of its writes stays, and the connection goes
// back to committing each write at once.
TEST_P(TransactionEndTest, RollsBackUnlessCommitted) {
    std::optional<fb::Transaction> work;
    // emplace builds the unit in place, bound to db, before any write.
    work.emplace(db);
    insertHinge(QStringLiteral("Первая"));
    // A second table is written too, so the ending has to undo writes to more than one table.
    db.execute(QStringLiteral("UPDATE CFG SET NUMBERS = 77"));
    GetParam().end(db, work);
    // The connectionClosed case leaves db closed; reopening lets the checks below run on the same
    // file.
    if (!db.isOpen()) db.open(file.params());
    EXPECT_EQ(0, count(QStringLiteral("HINGES")));
    EXPECT_EQ(0, count(QStringLiteral("CFG WHERE NUMBERS = 77")));

    // With no unit open, this insert must be committed at once; the separate connection shows this
    // as a count of 1.
    insertHinge(QStringLiteral("После"));
    fb::Connection other;
    other.open(file.params());
    EXPECT_EQ(1, other.query(QStringLiteral("SELECT COUNT(*) FROM HINGES")).at(0).at(0).toInt());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TransactionEndTest,
    ::testing::Values(
        EndCase{"destroyed", [](fb::Connection&, auto& work) { work.reset(); }},
        EndCase{"rolledBack", [](fb::Connection&, auto& work) { work->rollback(); }},
        EndCase{"connectionClosed",
                [](fb::Connection& c, auto& work) {
                    // Closing the connection must end the unit it holds, without a commit.
                    c.close();
                    EXPECT_FALSE(work->isActive());
                    work.reset();
                }},
        EndCase{"workThrew",
                [](fb::Connection& c, auto& work) {
                    // The outer unit is destroyed first, because a second unit cannot open while
                    // one is active. inTransaction's work then inserts and throws; the fb::Error
                    // must reach the caller, and the insert must be gone by the counts that
                    // follow.
                    work.reset();
                    EXPECT_THROW(fb::inTransaction(c,
                                                   [&] {
                                                       c.execute(QStringLiteral(
                                                           "INSERT INTO HINGES (NAME) "
                                                           "VALUES ('Ещё')"));
                                                       throw fb::Error(QStringLiteral("сбой"));
                                                   }),
                                 fb::Error);
                }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TransactionTest, FailingStatementInsideTheUnitLeavesItOpenForItsOwner) {
    fb::Transaction work(db);
    insertHinge(QStringLiteral("Первая"));
    // A NULL key makes this insert fail, and the failure must not end the unit.
    EXPECT_THROW(db.execute(QStringLiteral("INSERT INTO ORDERS (ID_ORDER) VALUES (NULL)")),
                 fb::Error);
    EXPECT_TRUE(work.isActive());
    // Only one unit may be active per connection, so opening a second one throws.
    EXPECT_THROW(fb::Transaction second(db), fb::Error);
    work.commit();
    // The insert made before the failure survives the commit.
    EXPECT_EQ(1, count(QStringLiteral("HINGES")));
}

TEST_F(TransactionTest, FailingDdlLeaksNothingAndLeavesTheConnectionUsable) {
    const QStringList failing{
        QStringLiteral("CREATE TABLE HINGES (X INTEGER)"),   // exists
        QStringLiteral("DROP TABLE NO_SUCH_TABLE"),
        QStringLiteral("ALTER TABLE ORDERS DROP NO_SUCH_COLUMN"),
        QStringLiteral("CREATE TABLE (X INTEGER)"),          // not even prepared
    };
    // A change of metadata drops the statements kept for reuse: count after the first one.
    EXPECT_THROW(db.execute(failing.first()), fb::Error);
    // statementCount must be the same after twelve more failures, so a failing DDL statement,
    // prepared or not, leaves no statement behind.
    const int before = db.statementCount();
    for (int round = 0; round < 3; ++round)
        for (const QString& sql : failing)
            EXPECT_THROW(db.execute(sql), fb::Error) << sql.toStdString();
    EXPECT_EQ(before, db.statementCount());

    // After all those failures the connection still runs DDL and DML as usual.
    db.execute(QStringLiteral("CREATE TABLE T_AFTER (X INTEGER)"));
    db.execute(QStringLiteral("INSERT INTO T_AFTER (X) VALUES (1)"));
    EXPECT_EQ(1, count(QStringLiteral("T_AFTER")));
    insertHinge(QStringLiteral("Петля"));
    EXPECT_EQ(1, count(QStringLiteral("HINGES")));
}

struct QuoteCase {
    const char* name;
    const char* identifier;
    const char* quoted;
};

class QuoteIdentifierTest : public ::testing::TestWithParam<QuoteCase> {};

TEST_P(QuoteIdentifierTest, QuotesAndDoublesInnerQuotes) {
    // quoteIdentifier wraps the name in double quotes, doubles each inner double quote, and keeps
    // case and non-Latin letters. The closingAttempt case shows the quote, comma and comment text
    // all staying inside the name.
    EXPECT_EQ(QString::fromUtf8(GetParam().quoted),
              fb::quoteIdentifier(QString::fromUtf8(GetParam().identifier)));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, QuoteIdentifierTest,
    ::testing::Values(QuoteCase{"plain", "GEN_ORDERS_ID", "\"GEN_ORDERS_ID\""},
                      QuoteCase{"lowerCaseKept", "gen", "\"gen\""},
                      QuoteCase{"innerQuote", "G\"Q", "\"G\"\"Q\""},
                      QuoteCase{"closingAttempt", "G\", 1) FROM X --", "\"G\"\", 1) FROM X --\""},
                      QuoteCase{"cyrillic", "СЧЁТ", "\"СЧЁТ\""}),
    [](const auto& info) { return std::string(info.param.name); });

// A generator name is never read as SQL: one with a quote in its name works, one that tries to
// close the call is only a name that does not exist.
TEST_F(TransactionTest, GeneratorNamesAreIdentifiers) {
    // The sequence is created under the quoted name G"Q, and generatorValue is given the name in
    // its plain form.
    db.execute(QStringLiteral("CREATE SEQUENCE \"G\"\"Q\""));
    // Each call with the default step advances the sequence: 1, then 2.
    EXPECT_EQ(1, db.generatorValue(QStringLiteral("G\"Q")));
    EXPECT_EQ(2, db.generatorValue(QStringLiteral("G\"Q")));
    // The whole text is one name, so the call fails as an unknown generator instead of reading
    // GEN_ORDERS_ID.
    EXPECT_THROW(db.generatorValue(QStringLiteral("GEN_ORDERS_ID, 100) FROM RDB$DATABASE --")),
                 fb::Error);
    // With a step of 0 the call must give 0 for GEN_ORDERS_ID, which nothing above has advanced.
    EXPECT_EQ(0, db.generatorValue(QStringLiteral("GEN_ORDERS_ID"), 0));
}

} // namespace
