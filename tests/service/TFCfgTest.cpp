// The settings window: requisites and prices written or dropped as one row, the order counter's
// stepping, and the password change.

#include "service/TFCfg.h"

#include "data/PassHash.h"
#include "data/TFData.h"
#include "platform/ScriptedDialogs.h"
#include "platform/SettingsStore.h"
#include "tests/support/TestDatabase.h"
#include "widgets/DBEdit.h"
#include "widgets/DBNumEdit.h"
#include "widgets/DBSpinEdit.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace {

// Fixture for the settings window. Members are built in declaration order, so the store, the
// settings and the data module exist before cfg receives them. SetUp connects the data module
// first, then shows the window and waits until it is exposed, so that the key clicks in the tests
// reach its widgets.
class TFCfgTest : public testing::Test {
protected:
    void SetUp() override {
        data.connectDatabase(settings);
        cfg.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&cfg));
    }

    // Reads the column straight from the CFG table through Conn1 rather than through T_Cfg, so a
    // test sees what was actually written. It takes the first row and assumes the table has one.
    // The column name is pasted into the SQL, so callers pass only fixed names.
    QVariant stored(const QString& column) {
        return data.Conn1.query("SELECT " + column + " FROM CFG").first().value(0);
    }
    // Focus sends the keys to this edit, and Ctrl+A selects its current text, so the typed text
    // replaces the value instead of being appended to it.
    void type(QWidget* edit, const QString& text) {
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(edit, text);
    }

    TestDatabase db{true};
    ScriptedDialogs dialogs{true};
    SettingsStore store{db.dir() + "/settings.ini"};
    DatabaseSettings settings{db.path(), QString(), QString()};
    TFData data{db.dir()};
    TFCfg cfg{store, &data};
};

// The window was left on page 1 before it was hidden, so page 0 after showing it again means each
// showing resets the page.
TEST_F(TFCfgTest, OpensOnTheRequisitesPage) {
    cfg.PageControl1->setCurrentIndex(1);
    cfg.hide();
    cfg.show();
    EXPECT_EQ(cfg.PageControl1->currentIndex(), 0);
    EXPECT_EQ(cfg.windowTitle(), "Настройка");
    EXPECT_EQ(cfg.RzDBEdit1->accessibleName(), "Название");
    EXPECT_EQ(cfg.E_LATCH->accessibleName(), "Цена установки шпингалета");
    EXPECT_EQ(cfg.RzDBSpinEdit1->accessibleName(), "№ п/п");
}

// E_HINGE is on the second page, so the page is switched before typing into it. B_Post must both
// write the row and end the edit, leaving T_Cfg in Browse.
TEST_F(TFCfgTest, WriteStoresTheRowAndCloses) {
    type(cfg.RzDBEdit1, "Doors Ltd");
    cfg.PageControl1->setCurrentIndex(1);
    type(cfg.E_HINGE, "175");
    QTest::mouseClick(cfg.B_Post, Qt::LeftButton);
    EXPECT_FALSE(cfg.isVisible());
    EXPECT_EQ(cfg.result(), QDialog::Accepted);
    EXPECT_EQ(stored("NAME").toString(), "Doors Ltd");
    EXPECT_DOUBLE_EQ(stored("HINGE_SETSUM").toDouble(), 175.0);
    EXPECT_EQ(data.T_Cfg->state(), DatasetState::Browse);
}

// Runs twice, once with the Cancel button and once with Escape. The window is shown again on each
// pass because the previous pass closed it. Both ways must reject the dialog and leave both the
// dataset and the stored row unchanged.
TEST_F(TFCfgTest, CancelAndEscDropTheChanges) {
    const QString before = stored("NAME").toString();
    for (bool esc : {false, true}) {
        cfg.show();
        type(cfg.RzDBEdit1, "Other name");
        if (esc) QTest::keyClick(cfg.RzDBEdit1, Qt::Key_Escape);
        else QTest::mouseClick(cfg.B_Cancel, Qt::LeftButton);
        EXPECT_FALSE(cfg.isVisible());
        EXPECT_EQ(cfg.result(), QDialog::Rejected);
        EXPECT_EQ(data.T_Cfg->state(), DatasetState::Browse);
        EXPECT_EQ(data.T_Cfg->field("NAME")->asString(), before);
        EXPECT_EQ(stored("NAME").toString(), before);
    }
}

// Closing by the title bar neither posts nor cancels, so T_Cfg stays in Edit. The later post
// proves that the typed text was still pending.
TEST_F(TFCfgTest, ClosingByTheTitleBarKeepsThePendingEdit) {
    type(cfg.RzDBEdit1, "Not written");
    cfg.close();
    EXPECT_EQ(data.T_Cfg->state(), DatasetState::Edit);
    data.T_Cfg->post();
    EXPECT_EQ(stored("NAME").toString(), "Not written");
}

// name becomes the test-name suffix, first and second are the two password entries, message is the
// one expected text, and stored tells whether PASS must afterwards hold PassHash(first).
struct PasswordCase {
    const char* name;
    const char* first;
    const char* second;
    const char* message;
    bool stored;
};

class TFCfgPassword : public TFCfgTest, public testing::WithParamInterface<PasswordCase> {};

// The Ok answer is queued before the click so the scripted message box returns. Exactly one
// message is expected in every case. On a mismatch PASS keeps its earlier value, and the window
// stays open with the first entry untouched.
TEST_P(TFCfgPassword, ChangesOnlyMatchingEntries) {
    const PasswordCase& c = GetParam();
    const QString before = stored("PASS").toString();
    cfg.PageControl1->setCurrentIndex(1);
    cfg.E_Pass1->setText(QString::fromUtf8(c.first));
    cfg.E_Pass2->setText(QString::fromUtf8(c.second));
    dialogs.answerMessage(MessageButton::Ok);
    QTest::mouseClick(cfg.RzBitBtn1, Qt::LeftButton);
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_EQ(dialogs.messages().first().request.text, QString::fromUtf8(c.message));
    EXPECT_EQ(stored("PASS").toString(), c.stored ? PassHash(QString::fromUtf8(c.first)) : before);
    EXPECT_TRUE(cfg.isVisible());
    EXPECT_EQ(cfg.E_Pass1->text(), QString::fromUtf8(c.first));
}

// differ_in_case shows that the comparison is case-sensitive. The name lambda turns each case's
// name into its test-name suffix.
INSTANTIATE_TEST_SUITE_P(
    Cases, TFCfgPassword,
    testing::Values(PasswordCase{"both_empty_remove_it", "", "", "Пароль изменен", true},
                    PasswordCase{"same", "Дверь42", "Дверь42", "Пароль изменен", true},
                    PasswordCase{"differ_in_case", "secret", "SECRET", "Не совпадают пароли!", false},
                    PasswordCase{"differ", "one", "two", "Не совпадают пароли!", false}),
    [](const auto& info) { return std::string(info.param.name); });

// The password button also writes the pending requisite edit, and the Cancel pressed afterwards
// does not undo that write.
TEST_F(TFCfgTest, PasswordChangeAlsoStoresTheRequisites) {
    type(cfg.RzDBEdit1, "With password");
    cfg.PageControl1->setCurrentIndex(1);
    cfg.E_Pass1->setText("x");
    cfg.E_Pass2->setText("x");
    dialogs.answerMessage(MessageButton::Ok);
    QTest::mouseClick(cfg.RzBitBtn1, Qt::LeftButton);
    QTest::mouseClick(cfg.B_Cancel, Qt::LeftButton);
    EXPECT_EQ(stored("NAME").toString(), "With password");
    EXPECT_EQ(stored("PASS").toString(), PassHash("x"));
}

// The counter is set above the highest order number and T_Cfg is refreshed so it sees the direct
// UPDATE. For example, with highest 7 the counter starts at 10: three Down presses reach 7, and
// the other seven presses leave it there. PageUp then steps by 10, to 17, and B_Post writes that
// value.
TEST_F(TFCfgTest, CounterStepsNeverBelowTheHighestOrderNumber) {
    const int highest = data.Conn1.query("SELECT MAX(NUMBERS) FROM ORDERS").first().value(0).toInt();
    ASSERT_GT(highest, 0);
    data.Conn1.execute("UPDATE CFG SET NUMBERS = ?", {highest + 3});
    data.T_Cfg->refresh();
    cfg.hide();
    cfg.show();
    cfg.PageControl1->setCurrentIndex(1);
    cfg.RzDBSpinEdit1->setFocus();
    for (int i = 0; i < 10; ++i) QTest::keyClick(cfg.RzDBSpinEdit1, Qt::Key_Down);
    EXPECT_EQ(data.T_CfgNUMBERS->asInteger(), highest);
    QTest::keyClick(cfg.RzDBSpinEdit1, Qt::Key_PageUp);
    EXPECT_EQ(data.T_CfgNUMBERS->asInteger(), highest + 10);
    QTest::mouseClick(cfg.B_Post, Qt::LeftButton);
    EXPECT_EQ(stored("NUMBERS").toInt(), highest + 10);
}

// From 150 a single Up press gives 151. A step up from a value above 100 must therefore not pull
// the counter back down.
TEST_F(TFCfgTest, CounterAboveOneHundredIsNotLoweredByAStepUp) {
    data.Conn1.execute("UPDATE CFG SET NUMBERS = 150");
    data.T_Cfg->refresh();
    cfg.hide();
    cfg.show();
    cfg.RzDBSpinEdit1->setFocus();
    QTest::keyClick(cfg.RzDBSpinEdit1, Qt::Key_Up);
    EXPECT_EQ(data.T_CfgNUMBERS->asInteger(), 151);
}

} // namespace
