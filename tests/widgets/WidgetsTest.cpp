// The shared data-aware controls over a real table: the navigator and the clock pane.

#include "data/DataSource.h"
#include "data/Dataset.h"
#include "data/fb/Connection.h"
#include "platform/ScriptedDialogs.h"
#include "tests/support/TestDatabase.h"
#include "widgets/DBGrid.h"
#include "widgets/DBNavigator.h"
#include "widgets/StatusPane.h"

#include <QComboBox>
#include <QDateTime>
#include <QLineEdit>
#include <QTest>
#include <QHeaderView>
#include <QSignalSpy>
#include <QTableView>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// Each test gets a fresh database with three LATCHS rows; ordered by NAME, "Бук" is first and
// "Ясень" is last. Members are built in the order they are declared: db before connection, and
// furn before source, which takes furn's address.
class WidgetsTest : public testing::Test {
protected:
    void SetUp() override {
        connection.open(db.params());
        // The literals are UTF-8 bytes, so each is turned into a QString before it is bound to the
        // parameter.
        for (const char* name : {"Бук", "Дуб", "Ясень"})
            connection.execute("INSERT INTO LATCHS (NAME, PRICE) VALUES (?, 100)",
                               {QString::fromUtf8(name)});
        furn.setConnection(&connection);
        furn.setTableName("LATCHS");
        furn.setOrderBy("NAME");
        furn.open();
    }

    TestDatabase db;
    fb::Connection connection;
    Dataset furn{"T_Latch"};
    DataSource source{&furn};
    ScriptedDialogs dialogs{true};
};

// Prior is disabled at the first record and Next at the last; Post and Cancel are enabled only
// while a record is being inserted. Posting an empty insert fails with one box and stays in
// Insert, and Cancel leaves the three rows. Delete asks first, and the No answer keeps the count;
// Refresh picks up a row inserted straight through the connection.
TEST_F(WidgetsTest, NavigatorMovesEditsAndFollowsTheState) {
    DBNavigator navigator({DBNavigator::First, DBNavigator::Prior, DBNavigator::Next,
                           DBNavigator::Last, DBNavigator::Insert, DBNavigator::Delete,
                           DBNavigator::Post, DBNavigator::Cancel, DBNavigator::Refresh});
    navigator.setDataSource(&source);
    EXPECT_FALSE(navigator.button(DBNavigator::Prior)->isEnabled()) << "at the first record";
    EXPECT_TRUE(navigator.button(DBNavigator::Next)->isEnabled());
    EXPECT_FALSE(navigator.button(DBNavigator::Post)->isEnabled());
    navigator.button(DBNavigator::Last)->click();
    EXPECT_EQ(furn.fieldByName("NAME")->asString(), "Ясень");
    EXPECT_FALSE(navigator.button(DBNavigator::Next)->isEnabled());

    navigator.button(DBNavigator::Insert)->click();
    EXPECT_TRUE(navigator.button(DBNavigator::Post)->isEnabled());
    EXPECT_TRUE(navigator.button(DBNavigator::Cancel)->isEnabled());
    navigator.button(DBNavigator::Post)->click(); // NAME is required: the error box, the input kept
    EXPECT_EQ(dialogs.messages().size(), 1);
    EXPECT_EQ(furn.state(), DatasetState::Insert);
    navigator.button(DBNavigator::Cancel)->click();
    EXPECT_EQ(furn.recordCount(), 3);

    // The question is shown during the click, so the answer must be queued before it.
    dialogs.answerMessage(MessageButton::No);
    navigator.button(DBNavigator::Delete)->click();
    EXPECT_EQ(dialogs.messages().last().request.text, "Удалить строку?");
    EXPECT_EQ(furn.recordCount(), 3);

    connection.execute("INSERT INTO LATCHS (NAME, PRICE) VALUES ('Клён', 1)");
    navigator.button(DBNavigator::Refresh)->click();
    EXPECT_EQ(furn.recordCount(), 4);
}

// The view and the dataset follow each other: last() moves the current row to 2, and choosing row
// 1 in the view sets recNo to 1, the same number as the view row. A value set in Edit shows in the
// row before any post; cancel drops it.
TEST_F(WidgetsTest, GridFollowsTheCursorBothWays) {
    DBGrid grid;
    grid.setDataSource(&source);
    grid.resize(400, 300);
    grid.show();
    EXPECT_EQ(grid.view()->model()->rowCount(), 3);
    EXPECT_EQ(grid.recordCountText(), "Записей: 3");
    furn.last();
    EXPECT_EQ(grid.view()->currentIndex().row(), 2);
    grid.view()->setCurrentIndex(grid.view()->model()->index(1, 0));
    EXPECT_EQ(furn.recNo(), 1);
    furn.edit();
    furn.fieldByName("NAME")->setValue("Граб");
    EXPECT_EQ(grid.view()->model()->index(1, 0).data().toString(), "Граб");
    furn.cancel();
}

// Dataset changes reach the model as row insert and remove signals, not as resets, so the header
// keeps a width the operator dragged. Traced: insert at recNo 1 inserts row 1 and gives 4 rows;
// cancel removes row 1; append and post give 4 again; remove() on the first row leaves "Дуб" at
// the top; after a refresh, "Акация" sorts first and there are 4 rows.
TEST_F(WidgetsTest, GridKeepsDraggedWidthsAndHearsRowsNotResets) {
    DBGrid grid;
    grid.setDataSource(&source);
    grid.setColumns({{"NAME"}, {"PRICE"}});
    grid.resize(400, 300);
    grid.show();
    QHeaderView* header = grid.view()->horizontalHeader();
    header->resizeSection(1, 217);   // as the operator drags it
    QAbstractItemModel* model = grid.view()->model();
    QSignalSpy resets(model, &QAbstractItemModel::modelReset);
    QSignalSpy inserted(model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(model, &QAbstractItemModel::rowsRemoved);

    furn.setRecNo(1);
    furn.insert();
    ASSERT_EQ(inserted.size(), 1);
    // rowsInserted carries (parent, first, last), so [0][1] is the first row of the first
    // emission.
    EXPECT_EQ(inserted[0][1].toInt(), 1);
    EXPECT_EQ(model->rowCount(), 4);
    EXPECT_EQ(grid.view()->currentIndex().row(), 1);
    furn.cancel();
    ASSERT_EQ(removed.size(), 1);
    EXPECT_EQ(removed[0][1].toInt(), 1);

    furn.append();
    furn.fieldByName("NAME")->setValue("Клён");
    furn.post();
    EXPECT_EQ(model->rowCount(), 4);
    EXPECT_EQ(grid.recordCountText(), "Записей: 4");
    furn.first();
    furn.remove();
    EXPECT_EQ(removed.size(), 2);
    EXPECT_EQ(model->rowCount(), 3);
    EXPECT_EQ(model->index(0, 0).data().toString(), "Дуб");
    connection.execute("INSERT INTO LATCHS (NAME, PRICE) VALUES ('Акация', 5)");
    furn.refresh();
    EXPECT_EQ(model->rowCount(), 4);
    EXPECT_EQ(model->index(0, 0).data().toString(), "Акация");

    EXPECT_EQ(resets.size(), 0);
    EXPECT_EQ(header->sectionSize(1), 217);
    // Closing and opening again is a reset, and the dragged width survives it too.
    furn.close();
    furn.open();
    EXPECT_EQ(header->sectionSize(1), 217);
}

// Rows read as the grid scrolls: a row that cannot be read is shown in the error box, not thrown
// through the view's event handling, and the rows read before it stay.
TEST_F(WidgetsTest, ReadErrorWhileScrollingIsShown) {
    // 250 orders read 100 rows at a time; the condition fails at ID 150, so the fetch after the
    // first block stops there. The 149 rows read before it stay, the model reports nothing more to
    // fetch, and one box is shown.
    for (int i = 1; i <= 250; ++i) connection.execute("INSERT INTO ORDERS (ID_ORDER, NUMBERS) VALUES (?, ?)", {i, i});
    Dataset orders("T_Order");
    orders.setConnection(&connection);
    orders.setTableName("ORDERS");
    orders.setFetchBlock(100);
    orders.setListCondition("(ID_ORDER - 150) / (ID_ORDER - 150) = 1"); // row 150 divides by zero
    orders.open();
    DataSource ordersSource(&orders);
    DBGrid grid;
    grid.setDataSource(&ordersSource);
    grid.resize(400, 300);
    grid.show();
    // Only the first block was read at open; calling fetchMore directly stands in for the scroll
    // that would ask for the next one.
    ASSERT_TRUE(grid.model()->canFetchMore({}));
    grid.model()->fetchMore({});
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_TRUE(dialogs.messages()[0].request.text.contains("divide by zero"))
        << dialogs.messageTexts().join("; ").toStdString();
    EXPECT_EQ(grid.model()->rowCount(), 149);
    EXPECT_FALSE(grid.model()->canFetchMore({}));
    // qWait lets the view handle the scroll, which could ask for more rows; the count of boxes
    // shows that the failed read is not tried again.
    grid.view()->scrollToBottom();
    QTest::qWait(20);
    EXPECT_EQ(dialogs.messages().size(), 1) << "the failed read is not tried again";
}

// On an open dataset an unknown column name throws and leaves the earlier columns, NAME and PRICE.
// On a closed dataset setColumns accepts the name, then open throws and the dataset stays
// inactive.
TEST_F(WidgetsTest, UnknownGridColumnIsAnErrorAtSetUp) {
    DBGrid grid;
    grid.setDataSource(&source);
    EXPECT_THROW(grid.setColumns({{"NAME"}, {"NO_SUCH_FIELD"}}), DatasetError);
    EXPECT_EQ(grid.model()->columnCount(), 2) << "the columns stay as they were: every visible field";
    Dataset closed{"T_Closed"};
    closed.setConnection(&connection);
    closed.setTableName("HINGES");
    DataSource closedSource(&closed);
    DBGrid later;
    later.setDataSource(&closedSource);
    later.setColumns({{"NAME"}, {"NO_SUCH_FIELD"}});
    EXPECT_THROW(closed.open(), DatasetError);
    EXPECT_FALSE(closed.isActive());
}

// The cell editor open in a grid's view, if any.
template <typename Editor> Editor* cellEditor(DBGrid& grid) {
    for (Editor* e : grid.view()->viewport()->findChildren<Editor*>())
        if (e->isVisible()) return e;
    return nullptr;
}

// Typing into a cell starts the edit and leaving the row posts it. A failed post keeps the row,
// the editor and the typed text; a refused text kept on Return does the same. Read-only fields and
// grids clear the editable flag.
TEST_F(WidgetsTest, EditableGridPostsOnLeavingTheRowAndKeepsItsEditorOnAFailedPost) {
    DBGrid grid;
    grid.setDataSource(&source);
    grid.setColumns({{"NAME"}, {"PRICE"}});
    grid.setReadOnly(false);
    grid.resize(400, 300);
    grid.show();
    grid.activateWindow();
    QTableView* view = grid.view();
    QAbstractItemModel* model = view->model();

    // Typing into a cell opens the row; leaving the row posts it.
    view->setCurrentIndex(model->index(0, 1));
    view->edit(model->index(0, 1));
    auto* editor = cellEditor<QLineEdit>(grid);
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    QTest::keyClicks(editor, "250");
    EXPECT_EQ(furn.state(), DatasetState::Edit);
    // Down leaves row 0, which posts it and moves the dataset and the view to row 1.
    QTest::keyClick(editor, Qt::Key_Down);
    EXPECT_EQ(furn.state(), DatasetState::Browse);
    EXPECT_EQ(furn.recNo(), 1);
    EXPECT_EQ(view->currentIndex().row(), 1);
    EXPECT_EQ(connection.query("SELECT PRICE FROM LATCHS WHERE NAME = 'Бук'").value(0).value(0).toDouble(), 250.0);

    // A new row without its required name: the post fails, the row and its editor stay.
    furn.append();
    // append adds the new row after the three existing ones, and the view follows it to row 3.
    ASSERT_EQ(view->currentIndex().row(), 3);
    view->setCurrentIndex(model->index(3, 1));
    view->edit(model->index(3, 1));
    editor = cellEditor<QLineEdit>(grid);
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, "12");
    // Choosing another row tries to post the new row; NAME is required, so one box names it, the
    // current row stays 3, and the 12 is already in the PRICE field.
    view->setCurrentIndex(model->index(0, 1));   // as a click on another row
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_TRUE(dialogs.messages().last().request.text.contains("NAME")) << dialogs.messages().last().request.text.toStdString();
    EXPECT_EQ(furn.state(), DatasetState::Insert);
    EXPECT_EQ(view->currentIndex().row(), 3);
    ASSERT_EQ(cellEditor<QLineEdit>(grid), editor) << "the editor stays open";
    EXPECT_EQ(editor->text(), "12");
    EXPECT_DOUBLE_EQ(furn.fieldByName("PRICE")->asFloat(), 12.0);

    // A text the field refuses keeps the editor too.
    editor->selectAll();
    // The PRICE field refuses "12x" on Return: a second box, and the editor stays open with the
    // text; typing "12" then puts a text the field accepts.
    QTest::keyClicks(editor, "12x");
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(dialogs.messages().size(), 2);
    EXPECT_EQ(cellEditor<QLineEdit>(grid), editor);
    EXPECT_EQ(editor->text(), "12x");
    editor->selectAll();
    QTest::keyClicks(editor, "12");
    QTest::keyClick(editor, Qt::Key_Return);

    view->setCurrentIndex(model->index(3, 0));
    view->edit(model->index(3, 0));
    editor = cellEditor<QLineEdit>(grid);
    ASSERT_NE(editor, nullptr);
    editor->insert("Клён");
    // The test emits textEdited itself with the editor's text, so the part that reacts to the
    // operator's edits sees the name.
    emit editor->textEdited(editor->text());
    // Now the row has its name, so leaving it posts with no new box, and the price typed earlier
    // is stored with it.
    view->setCurrentIndex(model->index(0, 0));
    EXPECT_EQ(furn.state(), DatasetState::Browse);
    EXPECT_EQ(dialogs.messages().size(), 2);
    EXPECT_EQ(connection.query("SELECT PRICE FROM LATCHS WHERE NAME = 'Клён'").value(0).value(0).toDouble(), 12.0);

    // Read-only fields and grids edit nothing.
    furn.fieldByName("PRICE")->setReadOnly(true);
    // A read-only field clears the editable flag for its own column only; a read-only grid clears
    // it for every column.
    EXPECT_FALSE(model->flags(model->index(0, 1)) & Qt::ItemIsEditable);
    EXPECT_TRUE(model->flags(model->index(0, 0)) & Qt::ItemIsEditable);
    grid.setReadOnly(true);
    EXPECT_FALSE(model->flags(model->index(0, 0)) & Qt::ItemIsEditable);
}

// The lookup column edits NAME through a combo box listing the two hinge names. Choosing the
// second one writes "Петля Б" into the latch's NAME, and the post stores it. A lookup column with
// an unknown list field throws at setColumns.
TEST_F(WidgetsTest, LookupColumnStoresTheChosenName) {
    for (const char* name : {"Петля А", "Петля Б"})
        connection.execute("INSERT INTO HINGES (NAME, PRICE) VALUES (?, 1)", {QString::fromUtf8(name)});
    Dataset hinges{"T_Hinge"};
    hinges.setConnection(&connection);
    hinges.setTableName("HINGES");
    hinges.setOrderBy("NAME");
    hinges.open();
    DataSource hingeSource(&hinges);
    DBGrid grid;
    grid.setDataSource(&source);
    GridColumn lookup{"NAME"};
    lookup.lookupSource = &hingeSource;
    lookup.lookupKeyField = "NAME";
    lookup.lookupListField = "NAME";
    grid.setColumns({lookup, {"PRICE"}});
    grid.setReadOnly(false);
    grid.show();
    QTableView* view = grid.view();
    view->setCurrentIndex(view->model()->index(0, 0));
    view->edit(view->model()->index(0, 0));
    auto* combo = cellEditor<QComboBox>(grid);
    ASSERT_NE(combo, nullptr);
    ASSERT_EQ(combo->count(), 2);
    combo->setCurrentIndex(1);
    // setCurrentIndex does not emit activated, which QComboBox only sends for a choice by the
    // user, so the test emits it itself.
    emit combo->activated(1);
    QTest::keyClick(combo, Qt::Key_Return);
    EXPECT_EQ(furn.fieldByName("NAME")->asString(), "Петля Б");
    furn.post();
    EXPECT_EQ(connection.query("SELECT COUNT(*) FROM LATCHS WHERE NAME = 'Петля Б'").value(0).value(0).toInt(), 1);

    GridColumn wrong = lookup;
    wrong.lookupListField = "NO_SUCH";
    EXPECT_THROW(grid.setColumns({wrong}), DatasetError);
}

// The text is the date as dd.MM.yyyy, two spaces, then the Russian weekday name in lower case.
TEST(ClockPane, DateAndRussianWeekday) {
    EXPECT_EQ(ClockPane::textFor(QDateTime(QDate(2026, 12, 12), QTime(10, 0))),
              "12.12.2026  суббота");
    EXPECT_EQ(ClockPane::textFor(QDateTime(QDate(2026, 3, 2), QTime(0, 0))),
              "02.03.2026  понедельник");
}

} // namespace
