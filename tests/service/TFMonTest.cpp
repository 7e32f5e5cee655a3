// The SQL monitor: what it collects, and only while it is shown.

#include "service/TFMon.h"
#include "data/TFData.h"
#include "platform/ScriptedDialogs.h"
#include "tests/support/TestDatabase.h"

#include <QPlainTextEdit>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace {

// Each test gets its own database copy, a ScriptedDialogs instead of real boxes, and a monitor
// over the data module's connection. Members are built in declaration order, so db exists before
// data uses its folder and data exists before mon is given its address.
class TFMonTest : public testing::Test {
protected:
    void SetUp() override { data.connectDatabase({db.path(), QString(), QString()}); }

    // Everything the monitor has collected is read back from its memo, so each check below sees
    // the text the operator would see.
    QString text() const { return mon.Memo1->toPlainText(); }

    TestDatabase db;
    ScriptedDialogs dialogs{true};
    TFData data{db.dir()};
    TFMon mon{&data};
};

TEST_F(TFMonTest, CollectsOnlyWhileShownAndKeepsItsLines) {
    data.Conn1.execute("UPDATE CFG SET NAME = 'before'");
    EXPECT_TRUE(text().isEmpty());

    mon.show();
    EXPECT_TRUE(mon.isTracing());
    EXPECT_TRUE(mon.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_FALSE(mon.isModal());
    data.Conn1.execute("UPDATE CFG SET NAME = 'shown'");
    EXPECT_TRUE(text().contains("UPDATE CFG SET NAME = 'shown'")) << text().toStdString();
    // Closing stops tracing, but the memo is not cleared. So 'shown' is still there after the
    // second show(), while 'hidden', run in the gap, is absent.
    mon.close();
    EXPECT_FALSE(mon.isTracing());

    data.Conn1.execute("UPDATE CFG SET NAME = 'hidden'");
    mon.show();
    data.Conn1.execute("UPDATE CFG SET NAME = 'again'");
    EXPECT_TRUE(text().contains("'shown'"));
    EXPECT_FALSE(text().contains("'hidden'"));
    EXPECT_FALSE(text().contains("'before'"));
    // 'again' coming after 'shown' proves that new lines are appended below the kept ones.
    EXPECT_GT(text().indexOf("'again'"), text().indexOf("'shown'"));
}

TEST_F(TFMonTest, AStatementShowsWithOneLinePerParameter) {
    mon.show();
    const QString update =
        "UPDATE CFG SET NAME = ?, PHONE = ? WHERE NUMBERS IS NOT DISTINCT FROM ?";
    // QVariant() is the null parameter and is expected as <NULL>. The text parameter is quoted,
    // and 0 is shown bare as an INTEGER.
    data.Conn1.execute(update, {QString("ООО «Вантор»"), QVariant(), 0});
    const QString picture = "UPDATE MODELS SET PICT = ? WHERE ID_MODEL = ?";
    // A 10-byte blob is shown by its length only, as <BLOB:10>, never by its bytes.
    data.Conn1.execute(picture, {QByteArray(10, 'x'), -1});

    const QStringList lines = text().split('\n');
    // The statement is shown when prepared and again, with its parameters, when executed.
    auto executed = [&](const QString& sql) {
        // The loop stops one line early so that lines[i + 1] stays in range. The prepare line
        // equals sql too, but no ':' line follows it, so the first match is the executed one.
        for (qsizetype i = 0; i + 1 < lines.size(); ++i)
            if (lines[i] == sql && lines[i + 1].startsWith(':')) return i;
        return qsizetype(-1);
    };
    const qsizetype at = executed(update);
    ASSERT_GE(at, 0) << text().toStdString();
    // Guards the three parameter lines read below; ASSERT ends the test, where indexing past the
    // end would crash it.
    ASSERT_LT(at + 3, lines.size());
    EXPECT_EQ(lines[at + 1].toStdString(), ":NAME(VARCHAR, IN) = 'ООО «Вантор»'");
    EXPECT_EQ(lines[at + 2].toStdString(), ":PHONE(VARCHAR, IN) = <NULL>");
    EXPECT_EQ(lines[at + 3].toStdString(), ":NUMBERS(INTEGER, IN) = 0");
    const qsizetype blob = executed(picture);
    ASSERT_GE(blob, 0) << text().toStdString();
    ASSERT_LT(blob + 2, lines.size());
    EXPECT_EQ(lines[blob + 1].toStdString(), ":PICT(BLOB, IN) = <BLOB:10>");
    EXPECT_EQ(lines[blob + 2].toStdString(), ":ID_MODEL(INTEGER, IN) = -1");
}

TEST_F(TFMonTest, DoubleClickClears) {
    mon.show();
    data.Conn1.execute("UPDATE CFG SET NAME = 'x'");
    ASSERT_FALSE(text().isEmpty());
    // The double-click goes to the viewport, which is where a QPlainTextEdit receives its mouse
    // events.
    QTest::mouseDClick(mon.Memo1->viewport(), Qt::LeftButton);
    EXPECT_TRUE(text().isEmpty());
    // Clearing does not stop tracing: the next statement is still collected.
    data.Conn1.execute("UPDATE CFG SET NAME = 'y'");
    EXPECT_TRUE(text().contains("'y'"));
}

} // namespace
