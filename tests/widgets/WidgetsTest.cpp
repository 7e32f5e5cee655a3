// The shared data-aware controls over a real table: the navigator and the clock pane.

#include "data/DataSource.h"
#include "data/Dataset.h"
#include "data/fb/Connection.h"
#include "platform/ScriptedDialogs.h"
#include "tests/support/TestDatabase.h"
#include "widgets/DBGrid.h"
#include "widgets/DBNavigator.h"
#include "widgets/StatusPane.h"

#include <QDateTime>
#include <QHeaderView>
#include <QSignalSpy>
#include <QTableView>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

class WidgetsTest : public testing::Test {
protected:
    void SetUp() override {
        connection.open(db.params());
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

    dialogs.answerMessage(MessageButton::No);
    navigator.button(DBNavigator::Delete)->click();
    EXPECT_EQ(dialogs.messages().last().request.text, "Удалить строку?");
    EXPECT_EQ(furn.recordCount(), 3);

    connection.execute("INSERT INTO LATCHS (NAME, PRICE) VALUES ('Клён', 1)");
    navigator.button(DBNavigator::Refresh)->click();
    EXPECT_EQ(furn.recordCount(), 4);
}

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

TEST(ClockPane, DateAndRussianWeekday) {
    EXPECT_EQ(ClockPane::textFor(QDateTime(QDate(2026, 12, 12), QTime(10, 0))),
              "12.12.2026  суббота");
    EXPECT_EQ(ClockPane::textFor(QDateTime(QDate(2026, 3, 2), QTime(0, 0))),
              "02.03.2026  понедельник");
}

} // namespace
