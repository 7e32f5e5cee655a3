// Splitting SQL scripts into statements and running them.

#include "data/ScriptRunner.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

namespace {

// One row of the table: the gtest name suffix, the raw UTF-8 script, and the statements
// splitScript must return, trimmed and without their terminators.
struct SplitCase {
    const char* name;
    const char* script;
    QStringList statements;
};

class SplitScript : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitScript, GivesTheStatements) {
    // The script is decoded as UTF-8, so the Cyrillic case reaches splitScript as text rather than
    // as Latin-1 bytes.
    EXPECT_EQ(GetParam().statements, splitScript(QString::fromUtf8(GetParam().script)));
}

// The rows pin down the splitter's rules. Blanks, comments and empty statements give nothing. A
// terminator inside a string, a quoted name or a comment is plain text. A comment inside a
// statement stays in it, and one before a statement is dropped. SET TERM, in any case and with a
// terminator of more than one character, changes the terminator for what follows and is not
// returned itself. An unclosed string runs to the end, and COMMIT is returned like any statement.
const SplitCase splitCases[] = {
    {"Empty", "", {}},
    {"BlanksOnly", " \n\t ", {}},
    {"CommentsOnly", "-- a note; still a note\n/* and; more */\n", {}},
    {"EmptyStatements", ";; ;\n;", {}},
    {"OneWithoutTerminator", "  SELECT 1 FROM RDB$DATABASE  ", {"SELECT 1 FROM RDB$DATABASE"}},
    {"TwoStatements", "DELETE FROM A;\nDELETE FROM B;", {"DELETE FROM A", "DELETE FROM B"}},
    {"LastWithoutTerminator", "DELETE FROM A; DELETE FROM B", {"DELETE FROM A", "DELETE FROM B"}},
    {"TerminatorInString", "INSERT INTO T VALUES (';');", {"INSERT INTO T VALUES (';')"}},
    {"DoubledQuoteInString",
     "INSERT INTO T VALUES ('it''s; ok'); X",
     {"INSERT INTO T VALUES ('it''s; ok')", "X"}},
    {"TerminatorInQuotedName", "SELECT \"A;B\" FROM T;", {"SELECT \"A;B\" FROM T"}},
    {"TerminatorInLineComment", "SELECT 1 -- one; two\nFROM T;", {"SELECT 1 -- one; two\nFROM T"}},
    {"TerminatorInBlockComment", "SELECT /* ; */ 1 FROM T;", {"SELECT /* ; */ 1 FROM T"}},
    {"LeadingCommentDropped",
     "/* header */\n-- note\nCREATE TABLE X (A INT);",
     {"CREATE TABLE X (A INT)"}},
    {"CommentBetweenStatements", "A; -- note\n; B", {"A", "B"}},
    {"Cyrillic",
     "UPDATE CFG SET NAME = 'ООО «Вантор»; филиал';",
     {"UPDATE CFG SET NAME = 'ООО «Вантор»; филиал'"}},
    {"SetTerm",
     "SET TERM ^ ;\n"
     "CREATE PROCEDURE P AS BEGIN EXIT; END^\n"
     "SET TERM ; ^\n"
     "SELECT 1 FROM T;",
     {"CREATE PROCEDURE P AS BEGIN EXIT; END", "SELECT 1 FROM T"}},
    {"SetTermLowerCaseLongTerminator", "set term !! ;\nA; B!!\nC !!", {"A; B", "C"}},
    {"SetTermInsideStringIsText",
     "INSERT INTO T VALUES ('SET TERM ^ ;');",
     {"INSERT INTO T VALUES ('SET TERM ^ ;')"}},
    {"UnclosedStringRunsToTheEnd", "SELECT 'abc; def", {"SELECT 'abc; def"}},
    {"CommitKept", "DELETE FROM A;\nCOMMIT WORK;", {"DELETE FROM A", "COMMIT WORK"}},
};

// The lambda turns each row's name into the test name, so those names must stay unique and made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, SplitScript, ::testing::ValuesIn(splitCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A command counts only as a whole word: COMMITTED and SET NAMESX are rejected, and SET GENERATOR
// and SET STATISTICS are server statements even though they start with SET.
TEST(ScriptRunner, RecognisesTheClientCommandsItSkips) {
    for (const char* command :
         {"COMMIT", "commit work", "SET AUTODDL ON", "set names WIN1251", "SET SQL DIALECT 3"})
        EXPECT_TRUE(ScriptRunner::isClientCommand(QString::fromLatin1(command))) << command;
    for (const char* statement : {"COMMITTED", "SET GENERATOR G TO 0", "SET NAMESX",
                                  "UPDATE T SET NAMES = 1", "SET STATISTICS INDEX I"})
        EXPECT_FALSE(ScriptRunner::isClientCommand(QString::fromLatin1(statement))) << statement;
}

class ScriptRunnerRun : public ::testing::TestWithParam<bool> {};

// A failing statement goes to the handler; it decides whether the rest of the script runs.
TEST_P(ScriptRunnerRun, FailingStatementGoesToTheHandler) {
    // The handler returns this value: true lets the runner go on after the failing statement, and
    // false makes run throw.
    const bool goOn = GetParam();
    TestDatabase file;
    fb::Connection db;
    db.open(file.params());

    // Only the insert into NOWHERE may fail. The SET and COMMIT lines are the client commands
    // recognised above, so the handler must never see them.
    const QString script =
        QStringLiteral("SET SQL DIALECT 3;\n"
                       "SET NAMES UTF8;\n"
                       "SET AUTODDL ON;\n"
                       "INSERT INTO HANDS (NAME, PRICE) VALUES ('Капля', 650);\n"
                       "COMMIT WORK;\n"
                       "INSERT INTO NOWHERE (NAME) VALUES ('x');\n"
                       "COMMIT;\n"
                       "INSERT INTO HANDS (NAME, PRICE) VALUES ('Скоба', 540);\n");
    QStringList failed;
    QStringList errors;
    auto run = [&] {
        ScriptRunner().run(db, script, [&](const fb::Error& e, const QString& statement) {
            failed << statement;
            errors << e.text();
            return goOn;
        });
    };
    // With a false answer the error comes back out of run as fb::Error, after the handler has seen
    // it exactly once.
    if (goOn)
        EXPECT_NO_THROW(run());
    else
        EXPECT_THROW(run(), fb::Error);

    EXPECT_EQ(QStringList{QStringLiteral("INSERT INTO NOWHERE (NAME) VALUES ('x')")}, failed);
    ASSERT_EQ(1, errors.size());
    EXPECT_TRUE(errors.first().contains(QStringLiteral("NOWHERE"))) << errors.first().toStdString();

    QStringList names;
    for (const fb::Row& row :
         db.query(QStringLiteral("SELECT NAME FROM HANDS ORDER BY PRICE DESC")))
        names << row.at(0).toString();
    // PRICE DESC puts the 650 row before the 540 one. When the runner stops, the last insert never
    // runs, while the first one stays.
    EXPECT_EQ(goOn ? QStringList({"Капля", "Скоба"}) : QStringList({"Капля"}), names);
}

// Names the two instances Continues and Stops after the handler's answer.
INSTANTIATE_TEST_SUITE_P(Handler, ScriptRunnerRun, ::testing::Values(true, false),
                         [](const auto& info) {
                             return std::string(info.param ? "Continues" : "Stops");
                         });

} // namespace
