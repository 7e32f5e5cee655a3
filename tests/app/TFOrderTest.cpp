// The order editor over the demo database: its controls, the typical road of a new order from
// the main window, and the flows with their questions answered by scripted dialogs.

#include "order/TFOrder.h"
#include "tests/app/RunningProgram.h"
#include "widgets/DBCheckBox.h"
#include "widgets/DBEdit.h"
#include "widgets/DBGrid.h"
#include "widgets/DBLookupCombo.h"
#include "widgets/DBNumEdit.h"
#include "widgets/DBText.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace {

// Tests the order editor through the members inherited from RunningProgram: data, order, main and
// dialogs.
class TFOrderTest : public testing::Test, protected RunningProgram {
protected:
    // Opens the editor on its own, as the main window does, on the current order (edit) or a
    // new one (insert).
    void open(bool newOrder) {
        // The dataset is put into insert or edit before the editor is shown, as the main window
        // does. Waiting for the window to become active makes the key clicks and focus changes in
        // the tests reach it. The test fails here if it never becomes active.
        if (newOrder)
            data->T_Order->append();
        else
            data->T_Order->edit();
        order->show();
        order->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(order));
    }

    // A stored order of its own with the given number of doors, made current.
    int storedOrder(int doors) {
        // The order is posted with the customer "Заказчик", which the CloseBox No case expects to
        // find unchanged. Doors are appended only after that post, each posted with its own room.
        // With doors = 0, the order has no doors.
        data->T_Order->append();
        data->T_OrderCUSTOM_NAME->setValue("Заказчик");
        data->T_Order->post();
        for (int i = 0; i < doors; ++i) {
            data->T_Doors->append();
            data->T_Doors->fieldByName("ROOM")->setValue(QString("Комната %1").arg(i + 1));
            data->T_Doors->post();
        }
        return data->T_OrderID_ORDER->asInteger();
    }

    // Reads the first column of the first row the query returns. count is this value converted
    // with toInt.
    QVariant stored(const QString& sql, const QList<QVariant>& params = {}) {
        return data->Conn1.query(sql, params).value(0).value(0);
    }
    int count(const QString& sql, const QList<QVariant>& params = {}) {
        return stored(sql, params).toInt();
    }

    // Types text key by key as the operator does (Cyrillic letters too, which Qt Test's own
    // keyClicks takes for ASCII only).
    static void type(QWidget* w, const QString& text) {
        // The widget gets the focus first. On a line edit, all its text is selected, so the typed
        // text replaces the old value instead of being appended.
        w->setFocus();
        if (auto* line = qobject_cast<QLineEdit*>(w)) line->selectAll();
        for (const QChar c : text)
            QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }

    // The model selection answers with the MODELS row of that key (0: cancelled).
    void chooseModel(int idModel) {
        // The scripted modal checks that the shown dialog is the editor's model selection. With 0
        // it cancels. Otherwise it moves T_Model onto that ID_MODEL and accepts; if locate fails,
        // the test fails.
        dialogs.answerModal([this, idModel](QDialog* w) {
            EXPECT_EQ(w, order->modelSelection());
            if (idModel == 0) return int(QDialog::Rejected);
            EXPECT_TRUE(data->T_Model->locate("ID_MODEL", idModel));
            return int(QDialog::Accepted);
        });
    }

};

// ---------------------------------------------------------------- the window

TEST_F(TFOrderTest, EveryControlStandsUnderItsNameWithItsLabel) {
    // Each listed control must exist under its object name, carry the given accessible name and be
    // enabled or disabled as listed on a freshly built editor. The names after the table are
    // checked only for existence.
    EXPECT_EQ(order->windowTitle(), "Заказ");
    const struct {
        const char* name;
        const char* accessibleName;
        bool enabled;
    } controls[] = {
        {"E_Num", "№ сметы", true},
        {"E_Date", "Дата", true},
        {"CB_State", "Состояние", true},
        {"E_Cust", "Заказчик", true},
        {"E_Kont", "Контакты", true},
        {"E_Tel", "Телефон", true},
        {"E_Adr", "Адрес", true},
        {"CH_DELIVERY", "Доставка", true},
        {"CB_Route", "Маршрут", false},
        {"E_DELIVERY_SUM", "Сумма доставки", false},
        {"E_Room", "Комната", true},
        {"RzDBStatusPane1", "Модель", true},
        {"B_Zak", "Выбор модели", true},
        {"E_PriceDoor", "Цена м2", true},
        {"E_MatDoor", "Материал", true},
        {"CB_Porog", "Порог", true},
        {"RzDBStatusPane9", "Сумма", true},
        {"E_HDoor", "Высота", true},
        {"E_WDoor", "Ширина", true},
        {"RzDBStatusPane3", "Периметр, м", true},
        {"RzDBStatusPane2", "Площадь, м2", true},
        {"CB_Kor", "Модель", true},
        {"E_KorMat", "Материал", true},
        {"RzDBStatusPane8", "Глубина", true},
        {"E_KorW", "Глубина добора", true},
        {"RzDBStatusPane10", "Сумма добора", true},
        {"E_KorSum", "Сумма коробки", true},
        {"E_Ob1", "Обналичка 1-ст.", true},
        {"Sum_Ob1", "Сумма", true},
        {"E_Ob2", "Обналичка 2-ст.", true},
        {"Sum_Ob2", "Сумма", true},
        {"CH_KOR_OVAL", "Арочного типа", true},
        {"E_KOR_OVAL_SUM", "Овальная коробка арочного типа, сумма", false},
        {"E_ShNum", "Колич.", true},
        {"CB_SealMod", "Модель", true},
        {"E_SEALANT_NUM", "Длинна", true},
        {"B_SealantGet", "Вставить периметр", true},
        {"E_SEALANT_SUM", "Сумма", true},
        {"RzDBStatusPane6", "Базовая", true},
        {"RzDBStatusPane7", "Дополнит.", true},
        {"CB_Latch", "Модель", true},
        {"E_LATCH_NUM", "Количество", true},
        {"E_LATCH_SUM", "Сумма", true},
        {"CB_LATCH_SET", "Установка шпингалетов", true},
        {"E_LATCH_SETSUM", "Сумма", false},
        {"CB_HINGE_SET", "Установка петель", true},
        {"E_HINGE_SETSUM", "Сумма", false},
        {"CB_LOCK_SET", "Установка замков", true},
        {"E_LOCK_SETSUM", "Сумма", false},
        {"CB_HAND", "Модель", true},
        {"CB_HAND_SET", "Установка ручек", true},
        {"E_HAND_SETSUM", "Сумма", false},
        {"RzDBNumericEdit15", "Толщина стекла", true},
        {"RzDBNumericEdit16", "Коэффициент", true},
        {"RzDBStatusPane4", "Фурнитура", true},
        {"CB_Furn", "Вид", true},
        {"E_FURN_NUM", "Площадь, м2", true},
        {"B_FurnGet", "Вставить площадь", true},
        {"E_FurnSum", "Сумма", true},
        {"E_PackSum", "Упаковка изделия", true},
        {"E_NUMFloor", "Подъем на этаж", true},
        {"CH_INSTALL", "Установка изделия", true},
        {"E_INSTALL_WAY", "Вид установки", false},
        {"E_INSTALL_SUM", "Сумма установки", false},
        {"RzDBStatusPane5", "Сумма за услуги", true},
        {"RzDBStatusPane18", "Всего по заказу", true},
        {"B_Add_Door", "Добавить дверь", true},
        {"B_Del_Door", "Удалить дверь", true},
        {"B_Ras", "Расчитать сумму", true},
        {"B_Post", "Записать", true},
        {"B_Cancel", "Закрыть", true},
        {"RzToolButton1", "Печать", true},
    };
    for (const auto& c : controls) {
        const auto* w = order->findChild<QWidget*>(c.name);
        ASSERT_NE(w, nullptr) << c.name;
        EXPECT_EQ(w->accessibleName(), c.accessibleName) << c.name;
        EXPECT_EQ(w->isEnabled(), c.enabled) << c.name;
    }
    for (const char* name : {"DB_Img1",
                             "Pg1",
                             "Grid1",
                             "RG_ShSide",
                             "RzSpinButtons1",
                             "M_Otd",
                             "P_Base",
                             "P_Kor",
                             "P_Sh",
                             "P_Seal",
                             "RzPanel5",
                             "RzPanel6",
                             "RzPanel7",
                             "RzPanel8",
                             "RzPanel9",
                             "RzPanel13",
                             "RzDBLookupComboBox1",
                             "E_HINGE_NUM",
                             "E_LOCK_NUM",
                             "E_HAND_NUM",
                             "E_HINGE_SUM",
                             "E_LOCK_SUM",
                             "E_HAND_SUM",
                             "CB_Hinge",
                             "CB_Lock",
                             "E_FLOOR_SUM"})
        EXPECT_NE(order->findChild<QWidget*>(name), nullptr) << name;

    // Tab captions are compared exactly, including their surrounding spaces.
    QStringList pages;
    for (int i = 0; i < order->Pg1->count(); ++i)
        pages << order->Pg1->tabText(i);
    EXPECT_EQ(pages,
              (QStringList{" Информация ", " Параметры ", " Фурнитура ", "Отделка", " Услуги "}));
    QStringList titles;
    const QAbstractItemModel* model = order->Grid1->view()->model();
    for (int c = 0; c < model->columnCount(); ++c)
        titles << model->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(titles,
              (QStringList{"Модель", "Комната", "Высота", "Ширина", "Площадь", "Сум. базов.",
                           "Сум.допол.", "Сум. фурн.", "Сум. услуг.", "Итого"}));
    // Each item of the door popup is written as objectName and text, so the check pins both the
    // item names (N1 to N3) and their captions.
    QStringList items;
    for (const QAction* a : order->PopDoor1->actions())
        items << a->objectName() + " " + a->text();
    EXPECT_EQ(items, (QStringList{"N1 Добавить дверь", "N2 Удалить дверь", "N3 Расчитать сумму"}));
}

TEST_F(TFOrderTest, WidthIsFixedAndHeightOnlyGrows) {
    open(false);
    const QSize designed = order->size();
    // Equal minimum and maximum widths fix the width. The minimum height is the designed height,
    // so the window can grow taller but never shorter.
    EXPECT_EQ(order->minimumWidth(), order->maximumWidth());
    EXPECT_EQ(order->minimumHeight(), designed.height());
    order->resize(designed.width() + 200, designed.height() + 150);
    EXPECT_EQ(order->width(), designed.width());
    EXPECT_EQ(order->height(), designed.height() + 150);
    order->resize(designed.width(), designed.height() - 100);
    EXPECT_EQ(order->height(), designed.height());
}

TEST_F(TFOrderTest, ShowingAlwaysStartsOnTheInformationPage) {
    open(false);
    // Page 3 is left current before closing. Showing the editor again must go back to page 0.
    order->Pg1->setCurrentIndex(3);
    order->B_Cancel->click();
    EXPECT_FALSE(order->isVisible());
    open(false);
    EXPECT_EQ(order->Pg1->currentIndex(), 0);
    EXPECT_EQ(order->Pg1->currentWidget()->objectName(), "TabSheet6");
}

TEST_F(TFOrderTest, EnterMovesTheFocusFromEditsButNotFromListCombos) {
    open(false);
    order->E_Cust->setFocus();
    // Return on a plain edit moves the focus on, here from E_Cust to E_Kont. On the list combo
    // CB_Kor, Return leaves the focus in place.
    QTest::keyClick(order->E_Cust, Qt::Key_Return);
    EXPECT_TRUE(order->E_Kont->hasFocus());
    order->Pg1->setCurrentIndex(1);
    order->E_Ob1->setFocus();
    QTest::keyClick(order->E_Ob1, Qt::Key_Return);
    EXPECT_FALSE(order->E_Ob1->hasFocus());
    order->CB_Kor->setFocus();
    QTest::keyClick(order->CB_Kor, Qt::Key_Return);
    EXPECT_TRUE(order->CB_Kor->hasFocus());
}

TEST_F(TFOrderTest, TypedSizesShowTheAreaPerimeterAndLeafPriceAtOnce) {
    // With 2000 x 800, the area is 2.0 x 0.8 = 1.6 m2 and the leaf price is 1000 x 1.6 = 1600.00.
    // The perimeter is 2.0 + 2.0 + 0.8 = 4.8. Ticking CB_Porog adds the fourth side: 4.8 + 0.8 =
    // 5.6.
    storedOrder(1);
    open(false);
    order->Pg1->setCurrentIndex(1);
    type(order->E_PriceDoor, "1000");
    type(order->E_HDoor, "2000");
    type(order->E_WDoor, "800");
    // Moving the focus away finishes the last typed value before the panes are read.
    order->E_Room->setFocus();
    EXPECT_EQ(data->T_Doors->state(), DatasetState::Edit);
    EXPECT_EQ(order->RzDBStatusPane2->text(), "1.6");
    EXPECT_EQ(order->RzDBStatusPane3->text(), "4.800");
    EXPECT_EQ(order->RzDBStatusPane9->text(), "1600.00");
    order->CB_Porog->click();
    EXPECT_EQ(order->RzDBStatusPane3->text(), "5.600");
}

// ---------------------------------------------------------------- the typical road

TEST_F(TFOrderTest, NewOrderFromTheMainWindowIsStoredWithItsPricedDoor) {
    // The configured order counter is read before the new order is started. The new order must
    // show counter + 1 and store it.
    const int counter = count("SELECT NUMBERS FROM CFG");
    // The whole editing session runs inside this scripted modal, because the main window opens the
    // editor as a modal dialog.
    dialogs.answerModal([&](QDialog* w) {
        EXPECT_EQ(w, order);
        EXPECT_EQ(data->T_Order->state(), DatasetState::Insert);
        EXPECT_EQ(order->Pg1->currentIndex(), 0);
        EXPECT_EQ(order->E_Num->text(), QString::number(counter + 1));
        type(order->E_Cust, "Иванов И.И.");
        type(order->E_Tel, "555-12-34");

        // Adding a door stores the new order first: the order returns to Browse, the counter in
        // CFG advances, and a door is left in Edit.
        order->B_Add_Door->click();
        EXPECT_EQ(data->T_Order->state(), DatasetState::Browse);
        EXPECT_EQ(count("SELECT NUMBERS FROM CFG"), counter + 1);
        EXPECT_EQ(data->T_Doors->state(), DatasetState::Edit);

        chooseModel(4); // "Классика", Шпон дуба, 5200 the square metre
        order->Pg1->setCurrentIndex(1);
        order->B_Zak->click();
        EXPECT_EQ(order->RzDBStatusPane1->text(), "Классика");
        EXPECT_EQ(order->E_MatDoor->text(), "Шпон дуба");
        // Choosing a model also fills the door's PICT field.
        EXPECT_FALSE(data->T_Doors->fieldByName("PICT")->isNull());
        type(order->E_HDoor, "2000");
        type(order->E_WDoor, "800");
        order->Pg1->setCurrentIndex(4);
        type(order->E_PackSum, "350");

        // This queues the answer for the calculation's "Расчет выполнен" message.
        dialogs.answerMessage(MessageButton::Ok);

        order->B_Ras->click();
        EXPECT_EQ(dialogs.messageTexts(), QStringList{"Расчет выполнен"});
        // 5200 per m2 x 1.6 m2 = 8320.00 for the leaf, plus 350 packing, gives 8670.00. The total
        // is shown with a non-breaking space as the thousands separator.
        EXPECT_EQ(order->RzDBStatusPane18->text(), "8\u00A0670.00");
        dialogs.answerMessage(MessageButton::Ok);
        order->B_Post->click();
        EXPECT_EQ(dialogs.messageTexts(), (QStringList{"Расчет выполнен", "Записано"}));
        order->B_Cancel->click();
        EXPECT_FALSE(order->isVisible());
        return w->result();
    });
    main->B_Ins_Sm->click();
    // No queued answers or modal handlers are left over. With only two messages recorded, closing
    // the editor asked nothing.
    EXPECT_EQ(dialogs.pendingAnswers(), 0);
    EXPECT_EQ(dialogs.messages().size(), 2); // nothing asked on closing

    // The highest ID_ORDER is taken as the order just stored.
    const int id = count("SELECT MAX(ID_ORDER) FROM ORDERS");
    const QList<fb::Row> orders = data->Conn1.query(
        "SELECT NUMBERS, CUSTOM_NAME, CUSTOM_TELEF, SUMMA, STATUS FROM ORDERS WHERE ID_ORDER = ?",
        {id});
    ASSERT_EQ(orders.size(), 1);
    EXPECT_EQ(orders[0].value(0).toInt(), counter + 1);
    EXPECT_EQ(orders[0].value(1).toString(), "Иванов И.И.");
    EXPECT_EQ(orders[0].value(2).toString(), "555-12-34");
    EXPECT_EQ(orders[0].value(3).toDouble(), 8670.00);
    // A new order is stored with STATUS 0.
    EXPECT_EQ(orders[0].value(4).toInt(), 0);
    EXPECT_EQ(count("SELECT NUMBERS FROM CFG"), counter + 1);

    const QList<fb::Row> doors = data->Conn1.query(
        "SELECT MODEL, MATERIAL, PRICE, DH, DW, SUM1, SUMD, SUM2, SUM3, SUM_ITOG FROM DOORS "
        "WHERE ID_ORDER = ?",
        {id});
    ASSERT_EQ(doors.size(), 1);
    EXPECT_EQ(doors[0].value(0).toString(), "Классика");
    EXPECT_EQ(doors[0].value(1).toString(), "Шпон дуба");
    EXPECT_EQ(doors[0].value(2).toDouble(), 5200.0);
    EXPECT_EQ(doors[0].value(3).toInt(), 2000);
    EXPECT_EQ(doors[0].value(4).toInt(), 800);
    // SUM1 holds the leaf sum of 8320.00, SUM3 the 350 packing, and SUM_ITOG their total of
    // 8670.00. SUMD and SUM2 stay 0.
    EXPECT_EQ(doors[0].value(5).toDouble(), 8320.00);
    EXPECT_EQ(doors[0].value(6).toDouble(), 0.0);
    EXPECT_EQ(doors[0].value(7).toDouble(), 0.0);
    EXPECT_EQ(doors[0].value(8).toDouble(), 350.00);
    EXPECT_EQ(doors[0].value(9).toDouble(), 8670.00);

    // The order list stands on the new order and shows its sum.
    EXPECT_EQ(data->T_OrderID_ORDER->asInteger(), id);
    // After closing, the main list stands on the new order and shows its stored sum.
    EXPECT_EQ(data->T_OrderSUMMA->displayText(), "8\u00A0670.00");
}

// ---------------------------------------------------------------- flows

TEST_F(TFOrderTest, DeletingADoorAsksFirst) {
    const int id = storedOrder(2);
    open(false);
    const QString doors = "SELECT COUNT(*) FROM DOORS WHERE ID_ORDER = ?";

    // No to the confirmation keeps both doors. Yes removes one door, first through the popup item
    // N2 and then through Ctrl+Delete in the door grid.
    dialogs.answerMessage(MessageButton::No);
    order->B_Del_Door->click();
    EXPECT_EQ(dialogs.messageTexts(), QStringList{"Удалить дверь?"});
    EXPECT_EQ(dialogs.messages().value(0).request.caption, "Подтверждение");
    EXPECT_EQ(count(doors, {id}), 2);

    dialogs.answerMessage(MessageButton::Yes);
    order->N2->trigger();
    EXPECT_EQ(count(doors, {id}), 1);
    EXPECT_EQ(data->T_Doors->recordCount(), 1);

    dialogs.answerMessage(MessageButton::Yes);
    order->Grid1->view()->setFocus();
    QTest::keyClick(order->Grid1->view(), Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(count(doors, {id}), 0);

    // No door: nothing is asked.
    dialogs.clear();
    order->B_Del_Door->click();
    EXPECT_TRUE(dialogs.messages().isEmpty());
}

TEST_F(TFOrderTest, CloseDiscardsTypedOrderDataButKeepsAddedDoors) {
    const int counter = count("SELECT NUMBERS FROM CFG");
    open(true);
    type(order->E_Cust, "Сидоров");
    order->B_Add_Door->click();
    // The order was stored when the door was added, so its id is known from here on.
    const int id = data->T_OrderID_ORDER->asInteger();
    type(order->E_Room, "Кухня");
    order->Pg1->setCurrentIndex(0);
    // Typing into the stored order puts it back into Edit, and closing with B_Cancel discards this
    // second name without asking.
    type(order->E_Cust, "Петров");
    EXPECT_EQ(data->T_Order->state(), DatasetState::Edit);

    order->B_Cancel->click();

    EXPECT_FALSE(order->isVisible());
    EXPECT_TRUE(dialogs.messages().isEmpty());
    // The first name stays, because it was stored with the order when the door was added. The
    // later name was discarded.
    EXPECT_EQ(stored("SELECT CUSTOM_NAME FROM ORDERS WHERE ID_ORDER = ?", {id}).toString(),
              "Сидоров");
    EXPECT_EQ(count("SELECT NUMBERS FROM ORDERS WHERE ID_ORDER = ?", {id}), counter + 1);
    // The door added earlier stays, but the room typed into it was discarded with the close, so
    // its ROOM is NULL.
    EXPECT_EQ(count("SELECT COUNT(*) FROM DOORS WHERE ID_ORDER = ? AND ROOM IS NULL", {id}), 1);
    EXPECT_EQ(data->T_Order->state(), DatasetState::Browse);
    EXPECT_EQ(data->T_Doors->state(), DatasetState::Browse);
    EXPECT_EQ(data->T_OrderCUSTOM_NAME->asString(), "Сидоров");
    EXPECT_FALSE(data->NewOrderPending);
}

TEST_F(TFOrderTest, EscDiscardsANewOrderWithoutAsking) {
    const int before = count("SELECT COUNT(*) FROM ORDERS");
    open(true);
    type(order->E_Cust, "Никто");
    // Esc closes the editor with the Rejected result and drops the unsaved new order without a
    // question. No order row is added.
    QTest::keyClick(order->E_Cust, Qt::Key_Escape);
    EXPECT_FALSE(order->isVisible());
    EXPECT_TRUE(dialogs.messages().isEmpty());
    EXPECT_EQ(count("SELECT COUNT(*) FROM ORDERS"), before);
    EXPECT_EQ(order->result(), QDialog::Rejected);
    EXPECT_FALSE(data->NewOrderPending);
}

struct CloseBoxCase {
    const char* name;
    MessageButton answer;
    const char* expectedName;
};

// Gives GoogleTest the case name to print in failure messages, instead of the raw bytes of the
// struct.
void PrintTo(const CloseBoxCase& c, std::ostream* os) {
    *os << c.name;
}

class CloseBox : public TFOrderTest, public testing::WithParamInterface<CloseBoxCase> {};

TEST_P(CloseBox, AsksWhetherToSaveTheOrder) {
    const CloseBoxCase& c = GetParam();
    const int id = storedOrder(1);
    open(false);
    type(order->E_Cust, "Петрович");
    order->Pg1->setCurrentIndex(1);
    // Both the order and its door carry unsaved typing when the close box is used. The answer
    // decides whether both are kept or both are dropped.
    type(order->E_Room, "Спальня");
    dialogs.answerMessage(c.answer);

    order->close();

    EXPECT_FALSE(order->isVisible());
    EXPECT_EQ(dialogs.messageTexts(), QStringList{"Сохранить изменения?"});
    EXPECT_EQ(stored("SELECT CUSTOM_NAME FROM ORDERS WHERE ID_ORDER = ?", {id}).toString(),
              c.expectedName);
    // Only Yes stores the typed door room. With No, the door keeps no "Спальня" row, and the
    // customer stays "Заказчик" as storedOrder left it.
    const bool saved = c.answer == MessageButton::Yes;
    EXPECT_EQ(count("SELECT COUNT(*) FROM DOORS WHERE ID_ORDER = ? AND ROOM = 'Спальня'", {id}),
              saved ? 1 : 0);
    EXPECT_EQ(data->T_Order->state(), DatasetState::Browse);
    EXPECT_EQ(data->T_Doors->state(), DatasetState::Browse);
}

INSTANTIATE_TEST_SUITE_P(Answers, CloseBox,
                         testing::Values(CloseBoxCase{"Yes", MessageButton::Yes, "Петрович"},
                                         CloseBoxCase{"No", MessageButton::No, "Заказчик"}),
                         [](const testing::TestParamInfo<CloseBoxCase>& info) {
                             // The case name becomes the test name suffix, for example
                             // Answers/CloseBox.AsksWhetherToSaveTheOrder/Yes.
                             return std::string(info.param.name);
                         });

TEST_F(TFOrderTest, CloseBoxAsksNothingWhenTheOrderIsNotBeingEdited) {
    storedOrder(0);
    open(false);
    dialogs.answerMessage(MessageButton::Ok);
    // Posting first leaves nothing in edit, so the close that follows must ask nothing.
    order->B_Post->click();
    dialogs.clear();
    order->close();
    EXPECT_FALSE(order->isVisible());
    EXPECT_TRUE(dialogs.messages().isEmpty());
}

TEST_F(TFOrderTest, SaveSaysSoEvenWithNothingToSave) {
    storedOrder(0);
    open(false);
    // Cancelling leaves the order with nothing to save, and B_Post still reports "Записано" with
    // the information icon.
    data->T_Order->cancel();
    dialogs.answerMessage(MessageButton::Ok);
    order->B_Post->click();
    EXPECT_EQ(dialogs.messageTexts(), QStringList{"Записано"});
    EXPECT_EQ(dialogs.messages().value(0).request.icon, MessageIcon::Information);

    // A new order is stored with its number and the pending flag cleared.
    order->hide();
    const int counter = count("SELECT NUMBERS FROM CFG");
    open(true);
    type(order->E_Cust, "Новый");
    dialogs.answerMessage(MessageButton::Ok);
    order->B_Post->click();
    EXPECT_FALSE(data->NewOrderPending);
    EXPECT_EQ(data->T_Order->state(), DatasetState::Browse);
    EXPECT_EQ(count("SELECT NUMBERS FROM CFG"), counter + 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM ORDERS WHERE CUSTOM_NAME = 'Новый'"), 1);
}

struct ModelCase {
    const char* name;
    int idModel; // 0: the selection is cancelled
    bool chosen;
};

void PrintTo(const ModelCase& c, std::ostream* os) {
    *os << c.name;
}

class ModelChoice : public TFOrderTest, public testing::WithParamInterface<ModelCase> {};

TEST_P(ModelChoice, CopiesOnlyAModelIntoTheDoor) {
    const ModelCase& c = GetParam();
    storedOrder(1);
    open(false);
    // The order's edit is cancelled, so the door state seen afterwards comes only from the model
    // choice.
    data->T_Order->cancel();
    chooseModel(c.idModel);
    order->B_Zak->click();
    // Exactly one modal was shown: the model selection.
    EXPECT_EQ(dialogs.modals().size(), 1);
    // Only the accepted model row (4) copies its model and price into the door and leaves the door
    // in Edit. The group and section rows and a cancel leave the door in browse with an empty
    // model and price 0.
    EXPECT_EQ(data->T_Doors->state(), c.chosen ? DatasetState::Edit : DatasetState::Browse);
    EXPECT_EQ(data->T_Doors->fieldByName("MODEL")->asString(), c.chosen ? "Классика" : "");
    EXPECT_EQ(data->T_DoorsPRICE->asFloat(), c.chosen ? 5200.0 : 0.0);
}

INSTANTIATE_TEST_SUITE_P(Selections, ModelChoice,
                         testing::Values(ModelCase{"Model", 4, true}, ModelCase{"Group", 3, false},
                                         ModelCase{"Section", 1, false},
                                         ModelCase{"Cancelled", 0, false}),
                         [](const testing::TestParamInfo<ModelCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(TFOrderTest, ModelChosenWithoutADoorStartsOne) {
    const int id = storedOrder(0);
    open(false);
    data->T_Order->cancel();
    chooseModel(5);
    order->B_Zak->click();
    // With no door on the order, choosing a model starts a door insert tied to the current order.
    // The door is stored only when B_Post is pressed.
    EXPECT_EQ(data->T_Doors->state(), DatasetState::Insert);
    EXPECT_EQ(data->T_Doors->fieldByName("MODEL")->asString(), "Эталон");
    EXPECT_EQ(data->T_Doors->fieldByName("MATERIAL")->asString(), "Шпон ореха");
    EXPECT_EQ(data->T_DoorsPRICE->asFloat(), 5600.0);
    EXPECT_EQ(data->T_DoorsID_ORDER->asInteger(), id);
    EXPECT_EQ(count("SELECT COUNT(*) FROM DOORS WHERE ID_ORDER = ?", {id}), 0);
    dialogs.answerMessage(MessageButton::Ok);
    order->B_Post->click();
    EXPECT_EQ(count("SELECT COUNT(*) FROM DOORS WHERE ID_ORDER = ? AND MODEL = 'Эталон'", {id}), 1);
}

TEST_F(TFOrderTest, ModelChosenOnANewOrderStoresTheOrderFirst) {
    open(true);
    chooseModel(4);
    // On a new order, the model choice stores the order first. That gives it a positive id, which
    // the door takes as its ID_ORDER.
    order->B_Zak->click();
    EXPECT_EQ(data->T_Order->state(), DatasetState::Browse);
    const int id = data->T_OrderID_ORDER->asInteger();
    EXPECT_GT(id, 0);
    EXPECT_EQ(data->T_DoorsID_ORDER->asInteger(), id);
    dialogs.answerMessage(MessageButton::Ok);
    order->B_Post->click();
    EXPECT_EQ(count("SELECT COUNT(*) FROM DOORS WHERE ID_ORDER = ?", {id}), 1);
}

struct LeafCase {
    const char* typed;
    int expected;
};

void PrintTo(const LeafCase& c, std::ostream* os) {
    *os << c.typed;
}

class LeafCount : public TFOrderTest, public testing::WithParamInterface<LeafCase> {};

TEST_P(LeafCount, IsKeptWithinOneToFourOnLeaving) {
    const LeafCase& c = GetParam();
    storedOrder(1);
    open(false);
    order->Pg1->setCurrentIndex(1);
    // The typed count is checked when the focus moves to E_Room. Values are kept within 1 to 4:
    // "0" and "-2" become 1, "7" and "250" become 4, and 1 to 4 stay as typed. The field and the
    // edit show the same result.
    type(order->E_ShNum, c.typed);
    order->E_Room->setFocus();
    EXPECT_EQ(data->T_Doors->fieldByName("SHUTT")->asInteger(), c.expected);
    EXPECT_EQ(order->E_ShNum->text(), QString::number(c.expected));
}

INSTANTIATE_TEST_SUITE_P(Typed, LeafCount,
                         testing::Values(LeafCase{"0", 1}, LeafCase{"7", 4}, LeafCase{"3", 3},
                                         LeafCase{"1", 1}, LeafCase{"4", 4}, LeafCase{"-2", 1},
                                         LeafCase{"250", 4}));

TEST_F(TFOrderTest, LeavingAnEmptyLeafCountChangesNothing) {
    storedOrder(1);
    open(false);
    data->T_Order->cancel();
    order->Pg1->setCurrentIndex(1);
    // Entering and leaving the empty count without typing must neither put the door into edit nor
    // fill SHUTT.
    order->E_ShNum->setFocus();
    order->E_Room->setFocus();
    EXPECT_EQ(data->T_Doors->state(), DatasetState::Browse);
    EXPECT_TRUE(data->T_Doors->fieldByName("SHUTT")->isNull());
}

TEST_F(TFOrderTest, FinishingAreaButtonListsThePartialAreas) {
    storedOrder(1);
    open(false);
    data->T_Order->cancel();
    ASSERT_TRUE(data->T_Furn->locate("NAME", "Лак матовый")); // 650 the square metre
    // The sizes are set on the dataset directly and posted, so the door is in browse before the
    // button is pressed.
    data->T_Doors->edit();
    for (const auto& [field, value] :
         std::initializer_list<std::pair<const char*, QVariant>>{{"DH", 2000},
                                                                 {"DW", 800},
                                                                 {"PRICE", 100.0},
                                                                 {"KW1", 70},
                                                                 {"KW2", 70},
                                                                 {"KD", 15},
                                                                 {"KOR_D", 70}})
        data->T_Doors->fieldByName(field)->setValue(value);
    data->T_Doors->post();
    order->Pg1->setCurrentIndex(3);
    // Old text in the finishing memo is replaced by the button, not appended to.
    order->M_Otd->setPlainText("старое");

    order->B_FurnGet->click();

    EXPECT_EQ(data->T_Doors->state(), DatasetState::Edit);
    // The three partial areas listed in the memo add up: 3.424 + 0.672 + 0.408 = 4.504 m2.
    EXPECT_EQ(order->E_FURN_NUM->text(), "4.504");
    // 4.504 m2 x 650 = 2927.60. Both sides pass through Money::fromDouble, so the comparison is
    // made on Money values and not on raw doubles.
    EXPECT_EQ(Money::fromDouble(data->T_Doors->fieldByName("FURN_SUM")->asFloat()),
              Money::fromDouble(2927.60));
    EXPECT_EQ(order->M_Otd->toPlainText(), "Площадь полотна,м2   = 3.424\n"
                                           "Площадь обналички,м2 = 0.672\n"
                                           "Площадь коробки,м2   = 0.408");
}

TEST_F(TFOrderTest, PriceMenuItemRunsTheRollUp) {
    const int id = storedOrder(2);
    open(false);
    dialogs.answerMessage(MessageButton::Ok);
    // The doors of this order have no sizes or prices, so the calculation stores a SUMMA of 0. The
    // second check shows it was written and not left NULL.
    order->N3->trigger();
    EXPECT_EQ(dialogs.messageTexts(), QStringList{"Расчет выполнен"});
    EXPECT_EQ(data->T_Order->state(), DatasetState::Browse);
    EXPECT_EQ(stored("SELECT SUMMA FROM ORDERS WHERE ID_ORDER = ?", {id}).toDouble(), 0.0);
    EXPECT_FALSE(stored("SELECT SUMMA FROM ORDERS WHERE ID_ORDER = ?", {id}).isNull());
}

TEST_F(TFOrderTest, PrintDropDownIsTheMainWindowsPrintMenu) {
    // The editor's print button uses the main window's PopupPr1 as its drop-down. That menu has a
    // single item.
    EXPECT_EQ(order->RzToolButton1->menu(), main->PopupPr1);
    EXPECT_TRUE(order->RzToolButton1->isEnabled());
    QStringList items;
    for (const QAction* a : main->PopupPr1->actions())
        items << a->text();
    EXPECT_EQ(items, QStringList{"Спецификация"});
}

TEST_F(TFOrderTest, PrintDropDownShowsTheGivenMenu) {
    QMenu menu;
    menu.addAction("Спецификация");
    // setPrintMenu puts the given menu on the button. The button stays enabled, and InstantPopup
    // opens the menu on the first press.
    order->setPrintMenu(&menu);
    EXPECT_TRUE(order->RzToolButton1->isEnabled());
    EXPECT_EQ(order->RzToolButton1->menu(), &menu);
    EXPECT_EQ(order->RzToolButton1->popupMode(), QToolButton::InstantPopup);
}

} // namespace
