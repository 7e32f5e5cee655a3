// The amounts the order editor fills as the operator picks components, types counts and sizes
// and ticks boxes, over the demo database with a few prices set for round results.

#include "order/SpinButtons.h"
#include "order/TFOrder.h"
#include "tests/app/RunningProgram.h"
#include "widgets/DBCheckBox.h"
#include "widgets/DBGrid.h"
#include "widgets/DBLookupCombo.h"
#include "widgets/DBNumEdit.h"

#include <QAbstractItemView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace {

using Values = QList<QPair<const char*, QVariant>>;

// Every test here runs against a program whose database is first changed by the lambda below, so
// each expected amount can be worked out by hand from those prices.
class DoorOptionsFixture : protected RunningProgram {
protected:
    // Each chosen model of the four hardware groups costs 250, and fitting costs 150.50 a unit in
    // every group. The frame model Стандарт adds 95 through SUM_ADD, and each floor costs 120. The
    // tests' expected sums are multiples of these.
    DoorOptionsFixture() : RunningProgram([](fb::Connection& conn) {
        conn.execute("UPDATE LATCHS SET PRICE = 250 WHERE NAME = 'Латунный 120'");
        conn.execute("UPDATE HINGES SET PRICE = 250 WHERE NAME = 'Скрытая'");
        conn.execute("UPDATE LOCKS SET PRICE = 250 WHERE NAME = 'С цилиндром'");
        conn.execute("UPDATE HANDS SET PRICE = 250 WHERE NAME = 'Скоба матовая'");
        conn.execute("UPDATE KOR SET SUM_ADD = 95 WHERE NAME = 'Стандарт'");
        conn.execute("UPDATE CFG SET LATCH_SETSUM = 150.50, HINGE_SETSUM = 150.50, "
                     "LOCK_SETSUM = 150.50, HAND_SETSUM = 150.50, FLOOR_UPSUM = 120");
    }) {}

    // A stored order of its own, made current, with doors holding the given values.
    int storedOrder(const Values& orderValues, const QList<Values>& doors) {
        // A new order is appended and the demo ones are left alone, so the doors added below
        // belong to this order only.
        data->T_Order->append();
        data->T_OrderCUSTOM_NAME->setValue("Заказчик");
        for (const auto& [name, value] : orderValues)
            data->T_Order->fieldByName(name)->setValue(value);
        data->T_Order->post();
        // Each door is appended and posted in turn. Fields that are not named keep whatever
        // defaults the dataset gives them.
        for (const Values& door : doors) {
            data->T_Doors->append();
            for (const auto& [name, value] : door)
                data->T_Doors->fieldByName(name)->setValue(value);
            data->T_Doors->post();
        }
        // The first door is left current, so it is the one door() reads and the editor shows.
        data->T_Doors->first();
        // The id lets a test read the stored rows back through storedDoor after the editor has
        // changed the buffers.
        return data->T_OrderID_ORDER->asInteger();
    }

    // Shows the editor on the current order, on a page.
    void open(int page) {
        // The order is put into edit before the window is shown, as when the operator opens it.
        data->T_Order->edit();
        order->show();
        order->activateWindow();
        // The wait for activation comes before the page switch, so focus and key events go to a
        // live window. A timeout is reported, but the test goes on.
        EXPECT_TRUE(QTest::qWaitForWindowActive(order));
        order->Pg1->setCurrentIndex(page);
    }

    // Sends the text one character at a time as key presses, so the editor reacts as it does to
    // the operator's typing. A test below shows that a value set from code prices nothing.
    static void type(QWidget* w, const QString& text) {
        w->setFocus();
        // In a line edit the old contents are selected first, so the typed text replaces the old
        // value and is not added to it.
        if (auto* line = qobject_cast<QLineEdit*>(w)) line->selectAll();
        for (const QChar c : text)
            QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }

    // Drops the list down and picks the row with the text, as the operator does.
    static void pick(QComboBox* combo, const QString& text) {
        const int index = combo->findText(text);
        // An ASSERT inside a void helper returns only from the helper. The calling test goes on
        // but is already marked failed.
        ASSERT_GE(index, 0) << text.toStdString();
        // The choice goes through the popup and a Return key, not through setting the index
        // directly, so the combo reports it as a choice the operator made.
        combo->showPopup();
        combo->view()->setCurrentIndex(combo->model()->index(index, 0));
        QTest::keyClick(combo->view(), Qt::Key_Return);
    }

    // Reads the current door's value from the dataset buffer, so it also shows edits that are not
    // yet posted.
    double door(const char* name) const { return data->T_Doors->fieldByName(name)->asFloat(); }
    // Reads from the database, not from the buffer. The row argument counts the order's doors in
    // ID_DOOR order, so the result is what was last posted.
    QVariant storedDoor(int idOrder, int row, const char* column) {
        return data->Conn1
            .query(QString("SELECT %1 FROM DOORS WHERE ID_ORDER = ? ORDER BY ID_DOOR").arg(column),
                   {idOrder})
            .value(row)
            .value(0);
    }

};

// ---------------------------------------------------------------- hardware groups

struct HardwareCase {
    // The group text names each instantiated test.
    const char* group;
    // Pointers to TFOrder members let one test body reach each group's widgets on the editor under
    // test.
    DBNumEdit* TFOrder::*count;
    DBLookupCombo* TFOrder::*model;
    DBCheckBox* TFOrder::*fitting;
    DBNumEdit* TFOrder::*fittingSum;
    const char* sumField;
    const char* fittingField;
    const char* chosen;  // priced at 250.00
    const char* another; // a demo price
    // The demo price of another: after it is picked, the sum is the count shown times this number.
    double anotherPrice;
};

class HardwareGroup : public DoorOptionsFixture, public testing::TestWithParam<HardwareCase> {};

// Every group amount starts at 11 and every fitting amount at 22. A write to any group other than
// the one under test therefore shows up as a changed marker.
TEST_P(HardwareGroup, CountModelAndFittingFillTheGroupsAmountsOnly) {
    const HardwareCase& c = GetParam();
    const char* sums[] = {"LATCH_SUM", "HINGE_SUM", "LOCK_SUM", "HAND_SUM"};
    const char* fittings[] = {"LATCH_SETSUM", "HINGE_SETSUM", "LOCK_SETSUM", "HAND_SETSUM"};
    Values stored;
    for (const char* f : sums)
        stored.append({f, 11.0});
    for (const char* f : fittings)
        stored.append({f, 22.0});
    storedOrder({}, {stored});
    // The hardware widgets are worked on page 2 of the editor.
    open(2);
    DBNumEdit* count = order->*c.count;
    DBCheckBox* fitting = order->*c.fitting;
    DBNumEdit* fittingSum = order->*c.fittingSum;

    // A model chosen while the count is 0 sets the sum to 0; the fitting is not touched.
    pick(order->*c.model, c.chosen);
    EXPECT_EQ(door(c.sumField), 0);
    EXPECT_EQ(door(c.fittingField), 22);

    // Typing the count prices it; the fitting box is cleared, so no fitting.
    type(count, "3");
    // 3 × 250 = 750.
    EXPECT_EQ(door(c.sumField), 750);
    EXPECT_EQ(door(c.fittingField), 22);

    // Fitting is charged in whole units: 3 × 150.50 gives 451.
    EXPECT_FALSE(fittingSum->isEnabled());
    // The fitting sum edit is enabled only while the box is ticked. Ticking it prices the fitting
    // at once: 451.50 is cut to 451, not rounded to 452.
    fitting->click();
    EXPECT_TRUE(fittingSum->isEnabled());
    EXPECT_EQ(door(c.fittingField), 451);
    // Unticking zeroes the fitting amount. Ticking again recomputes it from the count and does not
    // bring back an older value.
    fitting->click();
    EXPECT_FALSE(fittingSum->isEnabled());
    EXPECT_EQ(door(c.fittingField), 0);
    fitting->click();
    EXPECT_EQ(door(c.fittingField), 451);
    // A new count reprices both amounts while the box stays ticked: 2 × 250 = 500 and 2 × 150.50 =
    // 301.
    type(count, "2");
    EXPECT_EQ(door(c.sumField), 500);
    EXPECT_EQ(door(c.fittingField), 301);

    // Another model: the count shown times its price; the fitting stays.
    pick(order->*c.model, c.another);
    // The count is still the 2 typed last, so latches give 2 × 240 = 480 and locks give 2 × 1150 =
    // 2300.
    EXPECT_EQ(door(c.sumField), 2 * c.anotherPrice);
    EXPECT_EQ(door(c.fittingField), 301);

    // The other groups keep their amounts.
    for (const char* f : sums) {
        // qstrcmp compares the texts themselves, because the literals in this array and those in
        // the case need not share an address.
        if (qstrcmp(f, c.sumField) != 0) {
            EXPECT_EQ(door(f), 11) << f;
        }
    }
    for (const char* f : fittings) {
        if (qstrcmp(f, c.fittingField) != 0) {
            EXPECT_EQ(door(f), 22) << f;
        }
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Groups, HardwareGroup, testing::Values(
    HardwareCase{"Latches", &TFOrder::E_LATCH_NUM, &TFOrder::CB_Latch, &TFOrder::CB_LATCH_SET,
                 &TFOrder::E_LATCH_SETSUM, "LATCH_SUM", "LATCH_SETSUM", "Латунный 120",
                 "Врезной 200", 240},
    HardwareCase{"Hinges", &TFOrder::E_HINGE_NUM, &TFOrder::CB_Hinge, &TFOrder::CB_HINGE_SET,
                 &TFOrder::E_HINGE_SETSUM, "HINGE_SUM", "HINGE_SETSUM", "Скрытая",
                 "Бабочка 100", 170},
    HardwareCase{"Locks", &TFOrder::E_LOCK_NUM, &TFOrder::CB_Lock, &TFOrder::CB_LOCK_SET,
                 &TFOrder::E_LOCK_SETSUM, "LOCK_SUM", "LOCK_SETSUM", "С цилиндром",
                 "Магнитный", 1150},
    HardwareCase{"Handles", &TFOrder::E_HAND_NUM, &TFOrder::CB_HAND, &TFOrder::CB_HAND_SET,
                 &TFOrder::E_HAND_SETSUM, "HAND_SUM", "HAND_SETSUM", "Скоба матовая",
                 "Рейка никель", 890}),
    [](const testing::TestParamInfo<HardwareCase>& info) { return std::string(info.param.group); });
// clang-format on

class Reactions : public DoorOptionsFixture, public testing::Test {};

// Only typing in the shown editor reprices a count. HINGE_NUM goes from 1 to 4 to 6 from code, and
// HINGE_SUM keeps its marker 5 both while the window is hidden and while it is shown.
TEST_F(Reactions, CountTypedWhileHiddenOrSetByCodeWritesNothing) {
    storedOrder({}, {{{"HINGE_MOD", "Скрытая"}, {"HINGE_NUM", 1}, {"HINGE_SUM", 5.0}}});
    // The door is put into edit first so that setValue can write to it.
    data->T_Doors->edit();
    data->T_Doors->fieldByName("HINGE_NUM")->setValue(4); // the window is hidden
    EXPECT_EQ(door("HINGE_SUM"), 5);
    open(2);
    data->T_Doors->fieldByName("HINGE_NUM")->setValue(6); // shown, but not typed
    EXPECT_EQ(door("HINGE_SUM"), 5);
}

// ---------------------------------------------------------------- sealant and finishing

struct PerimeterCase {
    const char* name;
    int threshold;
    double length;
};

class Perimeter : public DoorOptionsFixture, public testing::TestWithParam<PerimeterCase> {};

// The expected lengths come from DH and DW in millimetres: 2 × 2.0 + 0.8 = 4.8 without a
// threshold, and 2 × 2.0 + 2 × 0.8 = 5.6 with one. At 45 a metre these cost 216 and 252.
TEST_P(Perimeter, InsertsThePerimeterAndPricesIt) {
    const PerimeterCase& c = GetParam();
    storedOrder({}, {{{"DH", 2000}, {"DW", 800}, {"POROG", c.threshold}, {"SEALANT_SUM", 9.0}}});
    open(1);
    pick(order->CB_SealMod, "Силикон серый"); // 45.00 the metre
    // Picking the material alone replaces the 9.00 marker with 0 before any length is inserted.
    EXPECT_EQ(door("SEALANT_SUM"), 0);
    // B_SealantGet writes the length into the door and into the edit, and prices it in the same
    // step.
    order->B_SealantGet->click();
    EXPECT_DOUBLE_EQ(door("SEALANT_NUM"), c.length);
    EXPECT_DOUBLE_EQ(door("SEALANT_SUM"), c.length * 45);
    EXPECT_DOUBLE_EQ(order->E_SEALANT_NUM->value(), c.length);

    // Typing the length prices it as well.
    type(order->E_SEALANT_NUM, "10");
    // 10 × 45 = 450.
    EXPECT_DOUBLE_EQ(door("SEALANT_SUM"), 450);
}

INSTANTIATE_TEST_SUITE_P(Doors, Perimeter,
                         testing::Values(PerimeterCase{"WithoutThreshold", 0, 4.8},
                                         PerimeterCase{"WithThreshold", 1, 5.6}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Reactions, FinishingAreaTypedIsPricedAndClearsTheAreaLines) {
    storedOrder({}, {{{"DH", 2000}, {"DW", 800}, {"PRICE", 1000}}});
    open(3);
    pick(order->CB_Furn, "Лак матовый"); // 650.00 the square metre
    // B_FurnGet computes the area, prices it and fills M_Otd with three lines.
    order->B_FurnGet->click();
    EXPECT_EQ(order->M_Otd->document()->blockCount(), 3);
    const double area = door("FURN_NUM");
    EXPECT_GT(area, 0);
    EXPECT_DOUBLE_EQ(door("FURN_SUM"), area * 650);
    type(order->E_FURN_NUM, "2");
    // A typed area replaces the computed one: 2 × 650 = 1300. The area lines are emptied, so they
    // no longer describe a computed area.
    EXPECT_DOUBLE_EQ(door("FURN_SUM"), 1300);
    EXPECT_TRUE(order->M_Otd->toPlainText().isEmpty());
}

// ---------------------------------------------------------------- choices copied from the lists

struct CopyCase {
    const char* name;
    int page;
    DBLookupCombo* TFOrder::*combo;
    const char* chosen;
    // Fields are looked up first among the door's fields and then among the order's. DELIVERY_SUM,
    // for example, is an order field.
    Values expected;
};

class ListChoice : public DoorOptionsFixture, public testing::TestWithParam<CopyCase> {};

TEST_P(ListChoice, CopiesTheChosenRow) {
    const CopyCase& c = GetParam();
    // DELIVERY is ticked so that the route list can be picked from.
    storedOrder({{"DELIVERY", 1}}, {{{"ROOM", "Кухня"}}});
    open(c.page);
    pick(order->*c.combo, c.chosen);
    for (const auto& [name, value] : c.expected) {
        // findField gives null for a name the doors lack, and the order's field is used instead.
        // Values are compared as text, so ints, doubles and strings in the expected list match
        // whatever type the field holds.
        const Field* f = data->T_Doors->findField(name);
        if (!f) f = data->T_Order->fieldByName(name);
        EXPECT_EQ(f->value().toString(), value.toString()) << name;
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Lists, ListChoice, testing::Values(
    CopyCase{"CasingSide1", 1, &TFOrder::E_Ob1, "70, МДФ шпон", {{"KW1", 70}, {"SUM_KW1", 250}}},
    CopyCase{"CasingSide2", 1, &TFOrder::E_Ob2, "100, дуб", {{"KW2", 100}, {"SUM_KW2", 380}}},
    CopyCase{"Frame", 1, &TFOrder::CB_Kor, "Телескоп",
             {{"KOR_MATERIAL", "Шпон"}, {"KOR_D", 75}, {"KOR_PRICE", 2600}}},
    CopyCase{"Glass", 2, &TFOrder::RzDBLookupComboBox1, "Триплекс",
             {{"GLASS_WITH", 6}, {"GLASS_KOEF", 1.25}}},
    CopyCase{"Route", 0, &TFOrder::CB_Route, "Область", {{"DELIVERY_SUM", 3000}}}),
    [](const testing::TestParamInfo<CopyCase>& info) { return std::string(info.param.name); });
// clang-format on

TEST_F(Reactions, FrameChoiceLeavesTheExtensionSumAndMovesToTheDepth) {
    // Picking Массив sets only the frame price, 3100. It leaves the 123 marker in SUM_KD even
    // though KD is 15, and moves focus to the depth edit E_KorW.
    storedOrder({}, {{{"SUM_KD", 123.0}, {"KD", 15}}});
    open(1);
    pick(order->CB_Kor, "Массив");
    EXPECT_EQ(door("KOR_PRICE"), 3100);
    EXPECT_EQ(door("SUM_KD"), 123);
    EXPECT_TRUE(order->E_KorW->hasFocus());
}

// The installation kind and sum are enabled only while the box is ticked. Unticking zeroes the sum
// and empties the kind.
TEST_F(Reactions, InstallationKindPricedOnlyWithInstallationTicked) {
    storedOrder({}, {{{"ROOM", "Зал"}}});
    open(4);
    EXPECT_FALSE(order->E_INSTALL_WAY->isEnabled());
    order->CH_INSTALL->click();
    EXPECT_TRUE(order->E_INSTALL_WAY->isEnabled());
    EXPECT_TRUE(order->E_INSTALL_SUM->isEnabled());
    pick(order->E_INSTALL_WAY, "С демонтажем");
    EXPECT_EQ(door("INSTALL_SUM"), 3200);
    order->CH_INSTALL->click();
    EXPECT_FALSE(order->E_INSTALL_WAY->isEnabled());
    EXPECT_EQ(door("INSTALL_SUM"), 0);
    EXPECT_TRUE(data->T_Doors->fieldByName("INSTALL_WAY")->asString().isEmpty());
}

// ---------------------------------------------------------------- extension depth and floor

struct ExtensionCase {
    const char* name;
    const char* typed;
    double sumKd;
};

class Extension : public DoorOptionsFixture, public testing::TestWithParam<ExtensionCase> {};

// Typing the depth reprices SUM_KD from the frame model Стандарт and replaces the 1.00 marker.
TEST_P(Extension, PricedPerWholeStepOfFiveMillimetres) {
    const ExtensionCase& c = GetParam();
    storedOrder({}, {{{"DH", 2000}, {"DW", 800}, {"KOR_MOD", "Стандарт"}, {"SUM_KD", 1.0}}});
    open(1);
    type(order->E_KorW, c.typed);
    EXPECT_DOUBLE_EQ(door("SUM_KD"), c.sumKd);
}

// A 15 mm depth is three whole steps of 5, so one step costs 684 / 3 = 228. 17 mm is still three
// steps, 4 mm is none, and 20 mm is four steps: 4 × 228 = 912.
INSTANTIATE_TEST_SUITE_P(Depths, Extension,
                         testing::Values(ExtensionCase{"Fifteen", "15", 684},
                                         ExtensionCase{"Seventeen", "17", 684},
                                         ExtensionCase{"Four", "4", 0},
                                         ExtensionCase{"Twenty", "20", 912}),
                         [](const auto& info) { return std::string(info.param.name); });

struct SpinCase {
    const char* name;
    int depth;
    bool up;
    int newDepth;
    double sumKd;
    // Says whether the click is expected to put the door into edit state.
    bool opened;
};

class Spin : public DoorOptionsFixture, public testing::TestWithParam<SpinCase> {};

TEST_P(Spin, StepsOfFiveNeverBelowZero) {
    const SpinCase& c = GetParam();
    const int id = storedOrder(
        {},
        {{{"DH", 2000}, {"DW", 800}, {"KOR_MOD", "Стандарт"}, {"KD", c.depth}, {"SUM_KD", 77.0}}});
    open(1);
    QToolButton* button =
        c.up ? order->RzSpinButtons1->upButton() : order->RzSpinButtons1->downButton();
    // The buttons step KD by 5. Down from 3 would go below zero, so nothing changes: the 77 marker
    // stays and the door is not put into edit. Down from 5 gives 0 and a zero sum. Up from 3 gives
    // 8, which is still one whole step at 228.
    button->click();
    EXPECT_EQ(door("KD"), c.newDepth);
    EXPECT_DOUBLE_EQ(door("SUM_KD"), c.sumKd);
    EXPECT_EQ(data->T_Doors->isEditing(), c.opened);
    // The stored KD keeps the starting depth, so a click changes only the edit buffer and posts
    // nothing.
    EXPECT_EQ(storedDoor(id, 0, "KD").toInt(), c.depth);
}

INSTANTIATE_TEST_SUITE_P(Buttons, Spin,
                         testing::Values(SpinCase{"DownAtThree", 3, false, 3, 77, false},
                                         SpinCase{"DownAtFive", 5, false, 0, 0, true},
                                         SpinCase{"DownAtTwenty", 20, false, 15, 684, true},
                                         SpinCase{"UpAtZero", 0, true, 5, 228, true},
                                         SpinCase{"UpAtThree", 3, true, 8, 228, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// At 120 a floor, 3 floors give 360, 0 gives 0 and 12 give 1440. Each typing replaces the previous
// count.
TEST_F(Reactions, FloorPricedPerWholeFloor) {
    storedOrder({}, {{{"FLOOR_SUM", 5.0}}});
    open(4);
    const struct {
        const char* typed;
        double sum;
    } floors[] = {{"3", 360}, {"0", 0}, {"12", 1440}};
    for (const auto& f : floors) {
        type(order->E_NUMFloor, f.typed);
        EXPECT_DOUBLE_EQ(door("FLOOR_SUM"), f.sum) << f.typed;
    }
}

// ---------------------------------------------------------------- boxes

TEST_F(Reactions, DeliveryClearedWhileShownEmptiesRouteAndSum) {
    const int id =
        storedOrder({{"DELIVERY", 1}, {"DELIVERY_ROUTE", "Область"}, {"DELIVERY_SUM", 3000}}, {});
    open(0);
    EXPECT_TRUE(order->CB_Route->isEnabled());
    EXPECT_TRUE(order->E_DELIVERY_SUM->isEnabled());
    // Unticking disables the route and sum widgets and clears both in the order's buffer.
    order->CH_DELIVERY->click();
    EXPECT_FALSE(order->CB_Route->isEnabled());
    EXPECT_FALSE(order->E_DELIVERY_SUM->isEnabled());
    EXPECT_EQ(data->T_OrderDELIVERY_SUM->asFloat(), 0);
    EXPECT_TRUE(data->T_Order->fieldByName("DELIVERY_ROUTE")->asString().isEmpty());
    // Cancel drops the edit, so the stored sum stays 3000.
    order->B_Cancel->click();
    EXPECT_EQ(data->Conn1.query("SELECT DELIVERY_SUM FROM ORDERS WHERE ID_ORDER = ?", {id})
                  .value(0)
                  .value(0)
                  .toDouble(),
              3000);
}

// The editor is never shown. Moving between orders with locate still updates the route list's
// enabled state from each order's DELIVERY.
TEST_F(Reactions, BoxesFollowingAnotherOrderInTheHiddenWindowWriteNothing) {
    const int first =
        storedOrder({{"DELIVERY", 1}, {"DELIVERY_ROUTE", "Область"}, {"DELIVERY_SUM", 3000}}, {});
    const int second = storedOrder({{"DELIVERY", 0}}, {});
    ASSERT_TRUE(data->T_Order->locate("ID_ORDER", first));
    EXPECT_TRUE(order->CB_Route->isEnabled());
    ASSERT_TRUE(data->T_Order->locate("ID_ORDER", second));
    EXPECT_FALSE(order->CB_Route->isEnabled());
    // Following the record must not put the order into edit. The lines that follow show the first
    // order's amounts are untouched.
    EXPECT_EQ(data->T_Order->state(), DatasetState::Browse);
    ASSERT_TRUE(data->T_Order->locate("ID_ORDER", first));
    EXPECT_EQ(data->T_OrderDELIVERY_SUM->asFloat(), 3000);
    EXPECT_EQ(data->T_Order->fieldByName("DELIVERY_ROUTE")->asString(), "Область");
}

TEST_F(Reactions, ArchedFrameClearedKeepsItsSurcharge) {
    storedOrder({}, {{{"KOR_OVAL", 1}, {"KOR_OVAL_SUM", 500.0}}});
    open(1);
    EXPECT_TRUE(order->E_KOR_OVAL_SUM->isEnabled());
    // Unticking the arched frame disables its surcharge edit but keeps the 500.
    order->CH_KOR_OVAL->click();
    EXPECT_FALSE(order->E_KOR_OVAL_SUM->isEnabled());
    EXPECT_EQ(door("KOR_OVAL_SUM"), 500);
    // The Ok answer is queued before the B_Ras click, so any message the calculation shows is
    // answered without blocking.
    dialogs.answerMessage(MessageButton::Ok);
    order->B_Ras->click();
    // A SUMD of 500 shows that the kept surcharge is still counted in the door's total.
    EXPECT_EQ(door("SUMD"), 500);
}

// ---------------------------------------------------------------- moving through the doors

TEST_F(Reactions, MovingToAnotherDoorKeepsItsStoredAmounts) {
    // The first door has fitting and installation ticked and the second has neither. Every amount
    // is distinct, so any write can be traced to its door.
    const Values first{{"DH", 2000},
                       {"DW", 800},
                       {"KOR_MOD", "Стандарт"},
                       {"KD", 15},
                       {"SUM_KD", 111.0},
                       {"FLOOR", 2},
                       {"FLOOR_SUM", 55.0},
                       {"HINGE_NUM", 3},
                       {"HINGE_SET", 1},
                       {"HINGE_SETSUM", 777.0},
                       {"INSTALL", 1},
                       {"INSTALL_SUM", 999.0}};
    const Values second{{"DH", 2100},        {"DW", 900},         {"KOR_MOD", "Массив"},
                        {"KD", 25},          {"SUM_KD", 222.0},   {"FLOOR", 4},
                        {"FLOOR_SUM", 66.0}, {"HINGE_SET", 0},    {"HINGE_SETSUM", 0.0},
                        {"INSTALL", 0},      {"INSTALL_SUM", 0.0}};
    const int id = storedOrder({}, {first, second});
    open(2);
    EXPECT_TRUE(order->E_HINGE_SETSUM->isEnabled());
    EXPECT_TRUE(order->E_INSTALL_SUM->isEnabled());
    // Two rounds check that moving back and forth more than once keeps the enabled states
    // following the current door.
    for (int round = 0; round < 2; ++round) {
        data->T_Doors->next();
        EXPECT_FALSE(order->E_HINGE_SETSUM->isEnabled());
        EXPECT_FALSE(order->E_INSTALL_SUM->isEnabled());
        // Moving does not put the door into edit, so no amount is recomputed on arrival.
        EXPECT_EQ(data->T_Doors->state(), DatasetState::Browse);
        data->T_Doors->first();
        EXPECT_TRUE(order->E_HINGE_SETSUM->isEnabled());
        EXPECT_TRUE(order->E_INSTALL_SUM->isEnabled());
        EXPECT_EQ(data->T_Doors->state(), DatasetState::Browse);
    }
    // Every value given to each door is compared as text with the stored row.
    for (const auto& [row, values] : {std::pair{0, first}, std::pair{1, second}})
        for (const auto& [name, value] : values)
            EXPECT_EQ(storedDoor(id, row, name).toString(), value.toString()) << row << " " << name;
}

} // namespace
