// The reference books over a running program: opened from the main window's menu and tree, a
// price edited there is the price the order editor gives the next door.

#include "catalog/TFSpr.h"
#include "order/TFOrder.h"
#include "tests/app/RunningProgram.h"
#include "widgets/DBGrid.h"
#include "widgets/DBLookupCombo.h"
#include "widgets/DBNumEdit.h"
#include "widgets/TabStrip.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace {

// Types text key by key as the operator does (Cyrillic letters too).
void type(QWidget* w, const QString& text) {
    w->setFocus();
    if (auto* line = qobject_cast<QLineEdit*>(w)) line->selectAll();
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// Drops the list down and picks the row with the text.
void pick(QComboBox* combo, const QString& text) {
    const int index = combo->findText(text);
    ASSERT_GE(index, 0) << text.toStdString();
    combo->showPopup();
    combo->view()->setCurrentIndex(combo->model()->index(index, 0));
    QTest::keyClick(combo->view(), Qt::Key_Return);
}

class ReferenceBooksTest : public testing::Test, protected RunningProgram {
protected:
    void SetUp() override {
        spr = startup->referenceBooks();
        ASSERT_NE(spr, nullptr);
    }

    QVariant stored(const QString& sql) { return data->Conn1.query(sql).value(0).value(0); }

    TFSpr* spr = nullptr;
};

TEST_F(ReferenceBooksTest, PriceEditedInTheReferenceBooksPricesTheNextDoor) {
    // "Справочники" / "Фурнитура" in the tree: the hidden hinge's price changed and saved on
    // closing.
    dialogs.answerModal([this](QDialog* window) {
        EXPECT_EQ(window, spr);
        EXPECT_EQ(spr->DS_Furn->dataset(), data->T_Latch);
        spr->Tab_Spr->tab(1)->click();
        QTableView* view = spr->RzDBGrid1->view();
        int row = -1;
        for (int r = 0; r < view->model()->rowCount(); ++r)
            if (view->model()->index(r, 0).data().toString() == "Скрытая") row = r;
        EXPECT_GE(row, 0);
        const QModelIndex price = view->model()->index(row, 1);
        view->setCurrentIndex(price);
        view->edit(price);
        auto* editor = qobject_cast<QLineEdit*>(view->indexWidget(price));
        EXPECT_NE(editor, nullptr);
        if (editor) type(editor, "1234.5");
        dialogs.answerMessage(MessageButton::Yes);
        spr->RzBitBtn2->click();
        return window->result();
    });
    const auto nodes = main->Tree1->findItems("Фурнитура", Qt::MatchExactly | Qt::MatchRecursive);
    ASSERT_EQ(nodes.size(), 1);
    main->Tree1->setCurrentItem(nodes.first());
    main->treeClick();
    ASSERT_EQ(dialogs.modals().size(), 1);
    EXPECT_EQ(dialogs.modals().first().windowName, "FSpr");
    EXPECT_EQ(dialogs.messageTexts(), QStringList{"Сохранить изменения?"});
    EXPECT_EQ(stored("SELECT PRICE FROM HINGES WHERE NAME = 'Скрытая'").toDouble(), 1234.5);

    // "Общие справочники" in the menu opens the same window, on the latches again.
    dialogs.answerModal([this](QDialog* window) {
        EXPECT_EQ(spr->Tab_Spr->currentIndex(), 0);
        EXPECT_EQ(spr->DS_Furn->dataset(), data->T_Latch);
        return window->result();
    });
    main->N_Furn->trigger();
    ASSERT_EQ(dialogs.modals().size(), 2);
    EXPECT_EQ(dialogs.modals().last().windowName, "FSpr");

    // A new order from the main window: its door takes two of those hinges.
    dialogs.answerModal([this](QDialog* window) {
        EXPECT_EQ(window, order);
        type(order->E_Cust, "Иванов И.И.");
        order->B_Add_Door->click();
        order->Pg1->setCurrentIndex(2);
        pick(order->CB_Hinge, "Скрытая");
        type(order->E_HINGE_NUM, "2");
        EXPECT_EQ(data->T_Doors->fieldByName("HINGE_SUM")->asFloat(), 2469.0);
        dialogs.answerMessage(MessageButton::Ok);
        order->B_Ras->click();
        dialogs.answerMessage(MessageButton::Ok);
        order->B_Post->click();
        order->B_Cancel->click();
        return window->result();
    });
    main->B_Ins_Sm->click();
    EXPECT_EQ(dialogs.pendingAnswers(), 0);
    const QString door = "SELECT %1 FROM DOORS WHERE ID_ORDER = (SELECT MAX(ID_ORDER) FROM ORDERS)";
    EXPECT_EQ(stored(door.arg("HINGE_MOD")).toString(), "Скрытая");
    EXPECT_EQ(stored(door.arg("HINGE_SUM")).toDouble(), 2469.0);
    EXPECT_EQ(stored(door.arg("SUM2")).toDouble(), 2469.0);
}

} // namespace
