// The SQL monitor: what it collects, and only while it is shown.

#include "service/TFMon.h"
#include "data/TFData.h"
#include "platform/ScriptedDialogs.h"
#include "tests/support/TestDatabase.h"

#include <QPlainTextEdit>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace {

class TFMonTest : public testing::Test {
protected:
    void SetUp() override { data.connectDatabase({db.path(), QString(), QString()}); }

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
    mon.close();
    EXPECT_FALSE(mon.isTracing());

    data.Conn1.execute("UPDATE CFG SET NAME = 'hidden'");
    mon.show();
    data.Conn1.execute("UPDATE CFG SET NAME = 'again'");
    EXPECT_TRUE(text().contains("'shown'"));
    EXPECT_FALSE(text().contains("'hidden'"));
    EXPECT_FALSE(text().contains("'before'"));
    EXPECT_GT(text().indexOf("'again'"), text().indexOf("'shown'"));
}

TEST_F(TFMonTest, DoubleClickClears) {
    mon.show();
    data.Conn1.execute("UPDATE CFG SET NAME = 'x'");
    ASSERT_FALSE(text().isEmpty());
    QTest::mouseDClick(mon.Memo1->viewport(), Qt::LeftButton);
    EXPECT_TRUE(text().isEmpty());
    data.Conn1.execute("UPDATE CFG SET NAME = 'y'");
    EXPECT_TRUE(text().contains("'y'"));
}

} // namespace
