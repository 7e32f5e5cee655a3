// The script runner: loading a file, running a script whose statements may fail, and what the
// operator is told.

#include "service/TFScript.h"
#include "data/TFData.h"
#include "platform/ScriptedDialogs.h"
#include "platform/SettingsStore.h"
#include "tests/support/TestDatabase.h"

#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace {

// The settings store lives in the test's own folder, so the script dialog's saved settings never
// touch the real ones.
class TFScriptTest : public testing::Test {
protected:
    void SetUp() override { data.connectDatabase({db.path(), QString(), QString()}); }

    // The entries of err.log: each starts with its date and may span several lines.
    QStringList logEntries() const {
        QFile file(data.errorLogPath());
        if (!file.open(QIODevice::ReadOnly)) return {};
        // This splits at a CRLF only when a date of the form dd.dd.dddd and a space follow it. The
        // lookahead keeps that date at the head of the next entry. A CRLF inside a multi-line
        // message has no date after it, so the message stays one entry.
        static const QRegularExpression start("\r\n(?=\\d\\d\\.\\d\\d\\.\\d{4} )");
        return QString::fromUtf8(file.readAll()).split(start, Qt::SkipEmptyParts);
    }
    // Returns the first column of the first row as an int, for COUNT(*) queries.
    int count(const QString& sql) { return data.Conn1.query(sql).value(0).value(0).toInt(); }

    TestDatabase db;
    ScriptedDialogs dialogs{true};
    SettingsStore store{db.dir() + "/settings.ini"};
    TFData data{db.dir()};
    TFScript script{store, &data};
};

TEST_F(TFScriptTest, AFailingStatementIsLoggedSkippedAndCounted) {
    script.M1->setPlainText("INSERT INTO GLASSES (NAME, KOEF) VALUES ('Матовое', 1.2);\n"
                            "INSERT INTO NO_SUCH_TABLE VALUES (1);\n"
                            "INSERT INTO GLASSES (NAME, KOEF) VALUES ('Узорчатое', 1.3);\n");
    script.show();
    QTest::mouseClick(script.B_Run, Qt::LeftButton);

    EXPECT_EQ(count("SELECT COUNT(*) FROM GLASSES WHERE NAME IN ('Матовое', 'Узорчатое')"), 2);
    const QStringList log = logEntries();
    // Exactly one log entry means that only the failing statement was logged, not the ones that
    // worked.
    ASSERT_EQ(log.size(), 1) << log.join('\n').toStdString();
    EXPECT_TRUE(log[0].contains("NO_SUCH_TABLE"));
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_EQ(dialogs.messages()[0].request.text,
              "Выполнено\nНе выполнено операторов: 1 (см. " + data.errorLogPath() + ")");
    // The window is accepted and hidden even though one statement failed; a failure does not keep
    // it open.
    EXPECT_EQ(script.result(), int(QDialog::Accepted));
    EXPECT_FALSE(script.isVisible());
    EXPECT_TRUE(script.M1->toPlainText().contains("Узорчатое"))
        << "the text stays for the next opening";
}

TEST_F(TFScriptTest, AScriptWithoutFailuresSaysOnlyDone) {
    script.M1->setPlainText("SET TERM ^ ;\n"
                            "CREATE TABLE NOTES (ID INTEGER, TXT VARCHAR(20))^\n"
                            "SET TERM ; ^\n"
                            "INSERT INTO NOTES VALUES (1, 'a;b');");
    script.B_RunClick();
    EXPECT_EQ(dialogs.messageTexts(), QStringList{"Выполнено"});
    EXPECT_EQ(count("SELECT COUNT(*) FROM NOTES WHERE TXT = 'a;b'"), 1);
    EXPECT_TRUE(logEntries().isEmpty());
}

TEST_F(TFScriptTest, BlankTextDoesNothing) {
    script.show();
    // Spaces, tabs, line breaks and the control character \x01 all count as blank. So no message
    // appears, the window stays open and no log file is created.
    script.M1->setPlainText("  \n\t\n \x01 \r\n");
    script.B_RunClick();
    EXPECT_TRUE(dialogs.messages().isEmpty());
    EXPECT_TRUE(script.isVisible());
    EXPECT_FALSE(QFile::exists(data.errorLogPath()));
}

TEST_F(TFScriptTest, WithoutAConnectionNothingRunsAndNothingIsLogged) {
    // With no connection, the run ends in one error box. Nothing is counted as done, and no log
    // file is written.
    data.disconnectDatabase();
    script.show();
    script.M1->setPlainText("INSERT INTO GLASSES (NAME) VALUES ('x');");
    script.B_RunClick();
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_EQ(dialogs.messages()[0].request.icon, MessageIcon::Error);
    EXPECT_NE(dialogs.messages()[0].request.text, "Выполнено");
    EXPECT_TRUE(script.isVisible());
    EXPECT_FALSE(QFile::exists(data.errorLogPath()));
}

TEST_F(TFScriptTest, OpeningLoadsTheFileOrKeepsTheText) {
    const QString file = db.dir() + "/fill.sql";
    {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(QString("SELECT 'Двери' FROM RDB$DATABASE;\n").toUtf8());
    }
    script.M1->setPlainText("old text");
    // An empty answer stands for a cancelled file dialog, and the memo keeps its text.
    dialogs.answerFile(QString());
    QTest::mouseClick(script.B_Open, Qt::LeftButton);
    EXPECT_EQ(script.M1->toPlainText(), "old text");
    ASSERT_EQ(dialogs.files().size(), 1);
    EXPECT_EQ(dialogs.files()[0].request.filter, "SQL|*.sql|ALL|*.*");
    EXPECT_EQ(dialogs.files()[0].request.defaultExtension, "sql");

    // A file that does not exist leaves the text alone and gives one message naming the file.
    dialogs.answerFile(db.dir() + "/missing.sql");
    script.B_OpenClick();
    EXPECT_EQ(script.M1->toPlainText(), "old text");
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_TRUE(dialogs.messages()[0].request.text.contains("missing.sql"));

    dialogs.answerFile(file);
    script.B_OpenClick();
    EXPECT_EQ(script.M1->toPlainText(), "SELECT 'Двери' FROM RDB$DATABASE;\n");
}

// A script saved by the old system in the database's own character set opens with its Cyrillic
// intact; a UTF-8 file stays UTF-8.
TEST_F(TFScriptTest, OpenedFileIsReadAsUtf8OrElseWindows1251) {
    const QString text = "UPDATE CFG SET REK1 = 'Двери'";
    // Both byte forms of the same statement must open as the one text. Truncate rewrites the same
    // file on each pass, so the second pass never sees leftovers of the first.
    for (const QByteArray& bytes : {text.toUtf8(), QByteArray("UPDATE CFG SET REK1 = '\xc4\xe2\xe5\xf0\xe8'")}) {
        const QString name = QDir(db.dir()).filePath("script.sql");
        QFile file(name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        file.close();
        dialogs.answerFile(name);
        // The button and the memo are found by object name, so the test also fails if the widgets
        // lose the names B_Open and M1.
        script.findChild<QPushButton*>("B_Open")->click();
        EXPECT_EQ(script.findChild<QPlainTextEdit*>("M1")->toPlainText(), text);
    }
}

} // namespace
