// The reference books over the demo price lists: the tabs and what each shows, editing rows in
// the grid, the navigator's delete question and the question on closing.

#include "catalog/TFSpr.h"

#include "data/TFData.h"
#include "platform/ScriptedDialogs.h"
#include "platform/SettingsStore.h"
#include "tests/support/TestDatabase.h"
#include "widgets/DBGrid.h"
#include "widgets/DBNavigator.h"
#include "widgets/TabStrip.h"

#include <QAbstractButton>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace {

// Tests the reference-book window over the demo price lists. The fixture opens the demo database,
// builds the window with a settings file and the shared data module, and waits until the window is
// on screen. Helpers read the grid's displayed cells, type into cell editors key by key and query
// stored values straight from the database. Parameterised cases check that each of the eleven tabs
// binds its own dataset to the window's data source and grid, with the expected titles, widths and
// formats. Further tests cover edits stored when a row is left, defaults of new rows, refused
// posts, numeric ordering, the delete question and the save question on closing.
class TFSprTest : public testing::Test {
protected:
    void SetUp() override {
        data.connectDatabase({db.path(), QString(), QString()});
        spr.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&spr));
    }

    // The view's model is a DatasetModel over whichever dataset the current tab has bound.
    QTableView* view() const { return spr.RzDBGrid1->view(); }
    QAbstractItemModel* model() const { return view()->model(); }
    QString cell(int row, int column) const {
        // This is the display text, so it comes in the field's format, such as "3100.00".
        return model()->index(row, column).data().toString();
    }
    QStringList column(int c) const {
        QStringList texts;
        for (int row = 0; row < model()->rowCount(); ++row)
            texts << cell(row, c);
        return texts;
    }
    // The first row whose first column equals the name, or -1 when there is none.
    int rowOf(const QString& name) const { return int(column(0).indexOf(name)); }
    // The tab's button is clicked as a user would, so the window can refuse the change when a
    // pending value cannot be kept.
    void showTab(int index) { spr.Tab_Spr->tab(index)->click(); }

    // Opens the cell's editor and types the text key by key, as the operator does.
    QLineEdit* typeInto(int row, int c, const QString& text) {
        const QModelIndex index = model()->index(row, c);
        view()->setCurrentIndex(index);
        // edit() may open no editor for the cell, in which case nullptr is returned and callers
        // assert on it.
        view()->edit(index);
        auto* editor = qobject_cast<QLineEdit*>(view()->indexWidget(index));
        if (!editor) return nullptr;
        editor->setFocus();
        // The selection makes the typed text replace the cell's old value.
        editor->selectAll();
        for (const QChar ch : text)
            QTest::sendKeyEvent(QTest::Click, editor, Qt::Key_unknown, QString(ch), Qt::NoModifier);
        return editor;
    }

    // The first column of the first result row, read on the connection and not through the
    // window's datasets.
    QVariant stored(const QString& sql) { return data.Conn1.query(sql).value(0).value(0); }
    int count(const QString& table) { return stored("SELECT COUNT(*) FROM " + table).toInt(); }

    // Members are built in declaration order: the database first, then the scripted dialogs before
    // the window can ask anything, the settings file inside the test directory, and the data
    // module before the window that takes it.
    TestDatabase db{true};
    ScriptedDialogs dialogs{true};
    SettingsStore store{db.dir() + "/settings.ini"};
    TFData data{db.dir()};
    TFSpr spr{store, &data};
};

// ---------------------------------------------------------------- the tabs

struct TabCase {
    // The case name also names the test instance.
    const char* name;
    int index;
    const char* caption;
    const char* dataset;
    QStringList fields;
    QStringList titles;
    QList<int> widths; // characters; 0 where the list sets none
    // The first row of each list as displayed, which shows both the sort order and the column
    // formats.
    QStringList firstRow;
};

class TFSprTabs : public TFSprTest, public testing::WithParamInterface<TabCase> {};

TEST_P(TFSprTabs, TabShowsItsListWithItsColumns) {
    const TabCase& c = GetParam();
    EXPECT_EQ(spr.Tab_Spr->tabText(c.index), c.caption);
    // Each tab's caption is also its accessible name.
    EXPECT_EQ(spr.Tab_Spr->tab(c.index)->accessibleName(), c.caption);
    showTab(c.index);
    EXPECT_EQ(spr.Tab_Spr->currentIndex(), c.index);
    ASSERT_NE(spr.DS_Furn->dataset(), nullptr);
    EXPECT_EQ(spr.DS_Furn->dataset()->objectName(), c.dataset);
    EXPECT_EQ(spr.datasetOfTab(c.index), spr.DS_Furn->dataset());
    // Showing a tab swaps the dataset of the window's DS_Furn, and the grid follows it.
    // datasetOfTab agrees.
    EXPECT_EQ(spr.RzDBGrid1->dataset(), spr.DS_Furn->dataset());

    const DatasetModel* grid = spr.RzDBGrid1->model();
    ASSERT_EQ(grid->columnCount(), c.fields.size());
    // Every column must be at least displayWidth average characters wide and wider than its title.
    // Widths listed as 0 are not compared with displayWidth.
    const int charWidth = view()->fontMetrics().averageCharWidth();
    const QFontMetrics titleMetrics = view()->horizontalHeader()->fontMetrics();
    QStringList firstRow;
    for (int i = 0; i < grid->columnCount(); ++i) {
        const Field* f = grid->fieldAt(i);
        EXPECT_EQ(f->fieldName(), c.fields[i]);
        const QString title = grid->headerData(i, Qt::Horizontal, Qt::DisplayRole).toString();
        EXPECT_EQ(title, c.titles[i]);
        if (c.widths[i] > 0) {
            EXPECT_EQ(f->displayWidth(), c.widths[i]) << f->fieldName().toStdString();
        }
        EXPECT_GE(view()->columnWidth(i), f->displayWidth() * charWidth)
            << f->fieldName().toStdString();
        EXPECT_GT(view()->columnWidth(i), titleMetrics.horizontalAdvance(title))
            << "the title is not cut";
        firstRow << cell(0, i);
    }
    // In the first rows, latches show PRICE as "240", while frames and installation show two
    // decimals.
    EXPECT_EQ(firstRow, c.firstRow) << "rows by name, in the columns' formats";
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Lists, TFSprTabs, testing::Values(
    TabCase{"Latches", 0, "Шпингалеты", "T_Latch", {"NAME", "PRICE"}, {"Название", "Цена"}, {15, 0},
            {"Врезной 200", "240"}},
    TabCase{"Hinges", 1, "Петли", "T_Hinge", {"NAME", "PRICE"}, {"Название", "Цена"}, {15, 0},
            {"Бабочка 100", "170"}},
    TabCase{"Locks", 2, "Замки", "T_Lock", {"NAME", "PRICE"}, {"Название", "Цена"}, {15, 0},
            {"Защёлка WC", "650"}},
    TabCase{"Glasses", 3, "Стекла", "T_Glass", {"NAME", "GW", "KOEF"}, {"Название", "Толщина", "Коэфф."},
            {15, 0, 0}, {"Без стекла", "0", "1.00"}},
    TabCase{"Handles", 4, "Ручки", "T_Hand", {"NAME", "PRICE"}, {"Модель", "Стоимость"}, {15, 0},
            {"Капля хром", "650"}},
    TabCase{"Sealants", 5, "Уплотнитель", "T_Sealants", {"NAME", "PRICE"}, {"Название", "Цена"}, {15, 0},
            {"Резина чёрная", "35"}},
    TabCase{"Finishing", 6, "Отделка", "T_Furn", {"NAME", "PRICE"}, {"Название", "Цена"}, {20, 0},
            {"Лак глянцевый", "780"}},
    TabCase{"Casings", 7, "Обналичка", "T_Obnal", {"NAME", "PRICE", "MATERIAL"}, {"Ширина", "Цена", "Материал"},
            {0, 0, 20}, {"60", "210", "МДФ шпон"}},
    TabCase{"Frames", 8, "Коробка", "T_Kor", {"NAME", "MATER", "KD", "KW", "PRICE", "SUM_ADD"},
            {"Модель", "Материал", "Ширина", "Толщина", "Цена", "Добор"}, {14, 14, 4, 4, 7, 7},
            {"Массив", "Сосна", "80", "40", "3100.00", "400.00"}},
    TabCase{"Installation", 9, "Установка", "T_Inst", {"NAME", "PRICE"}, {"Вид установки", "Цена"}, {25, 0},
            {"Раздвижная", "4500.00"}},
    TabCase{"Delivery", 10, "Доставка", "T_Deliv", {"NAME", "PRICE"}, {"Маршрут", "Стоимость"}, {25, 0},
            {"За город до 30 км", "1500.00"}}),
    [](const testing::TestParamInfo<TabCase>& info) { return std::string(info.param.name); });
// clang-format on

TEST_F(TFSprTest, WindowOpensOnTheLatchesWithItsControls) {
    EXPECT_EQ(spr.windowTitle(), "Справочники");
    // The width is fixed at 450. At that width the eleven tabs wrap into more than one row, and
    // the menu button holds one action per tab.
    EXPECT_EQ(spr.minimumWidth(), 450);
    EXPECT_EQ(spr.maximumWidth(), 450);
    EXPECT_EQ(spr.minimumHeight(), 300);
    EXPECT_EQ(spr.width(), 450);
    EXPECT_EQ(spr.Tab_Spr->count(), TFSpr::TabCount);
    EXPECT_GT(spr.Tab_Spr->rowCount(), 1) << "eleven tabs take several rows at this width";
    EXPECT_EQ(spr.Tab_Spr->menu()->actions().size(), TFSpr::TabCount);
    EXPECT_EQ(spr.DS_Furn->dataset(), data.T_Latch);
    // The window uses a data source of its own, not the data module's DS_Furn.
    EXPECT_NE(spr.DS_Furn, data.DS_Furn);
    EXPECT_EQ(spr.RzDBGrid1->toolTip(), "Список");
    EXPECT_EQ(spr.RzBitBtn2->text(), "Закрыть");
    EXPECT_EQ(spr.RzBitBtn2->toolTip(), "Закрыть справочник");
    EXPECT_EQ(spr.RzBitBtn2->accessibleName(), "Закрыть");
    QStringList buttons;
    for (auto* b : spr.RzDBNavigator1->findChildren<QToolButton*>(Qt::FindDirectChildrenOnly))
        buttons << b->objectName();
    EXPECT_EQ(buttons, QStringList({"First", "Last", "Insert", "Delete", "Edit", "Post", "Cancel",
                                    "Refresh"}));

    // Whichever tab was current, the window opens on the latches; the menu button picks tabs too.
    spr.Tab_Spr->menu()->actions().at(8)->trigger();
    EXPECT_EQ(spr.DS_Furn->dataset(), data.T_Kor);
    EXPECT_EQ(spr.Tab_Spr->currentIndex(), 8);
    spr.hide();
    // Hiding saves the placement under the "Furn" section. Showing again reopens on tab 0 with the
    // grid bound to T_Latch.
    EXPECT_TRUE(store.readBool("Furn", "Saved")) << "placement kept in its section";
    spr.show();
    EXPECT_EQ(spr.Tab_Spr->currentIndex(), 0);
    EXPECT_EQ(spr.DS_Furn->dataset(), data.T_Latch);
    EXPECT_EQ(spr.RzDBGrid1->model()->fieldAt(0)->dataset(), data.T_Latch);
    EXPECT_TRUE(dialogs.messages().isEmpty());
}

// ---------------------------------------------------------------- editing

TEST_F(TFSprTest, CellEditedIsStoredWhenTheRowIsLeft) {
    showTab(1);
    const int row = rowOf("Скрытая");
    ASSERT_GE(row, 0);
    QLineEdit* editor = typeInto(row, 1, "1234.5");
    ASSERT_NE(editor, nullptr);
    // Typing puts the dataset in Edit, but the database still holds 950 until the row is left.
    EXPECT_EQ(data.T_Hinge->state(), DatasetState::Edit);
    EXPECT_EQ(stored("SELECT PRICE FROM HINGES WHERE NAME = 'Скрытая'").toDouble(), 950.0);
    // Up leaves the row, which posts it and moves the record one row up.
    QTest::keyClick(editor, Qt::Key_Up);
    EXPECT_EQ(data.T_Hinge->state(), DatasetState::Browse);
    EXPECT_EQ(data.T_Hinge->recNo(), row - 1);
    EXPECT_EQ(stored("SELECT PRICE FROM HINGES WHERE NAME = 'Скрытая'").toDouble(), 1234.5);
    EXPECT_EQ(cell(row, 1), "1234.5");
    EXPECT_TRUE(dialogs.messages().isEmpty());
}

TEST_F(TFSprTest, NewRowsShowTheirDefaultsBeforeAnythingIsTyped) {
    showTab(3);
    view()->setCurrentIndex(model()->index(2, 0));
    spr.RzDBNavigator1->button(DBNavigator::Insert)->click();
    EXPECT_EQ(data.T_Glass->state(), DatasetState::Insert);
    // Insert places the new row before the current row 2. Its empty name and the KOEF default
    // "1.00" show in both display and edit roles.
    EXPECT_EQ(data.T_Glass->recNo(), 2) << "inserted before the current row";
    EXPECT_EQ(cell(2, 0), "");
    EXPECT_EQ(cell(2, 2), "1.00");
    EXPECT_EQ(model()->index(2, 2).data(Qt::EditRole).toString(), "1.00");

    showTab(8);
    spr.RzDBNavigator1->button(DBNavigator::Insert)->click();
    const int row = data.T_Kor->recNo();
    // A new frame shows KD 0, an empty KW, and PRICE and SUM_ADD as 0.00.
    EXPECT_EQ(QStringList({cell(row, 2), cell(row, 3), cell(row, 4), cell(row, 5)}),
              QStringList({"0", "", "0.00", "0.00"}));
    // The tab change neither posts nor cancels the glass row, which stays in Insert.
    EXPECT_EQ(data.T_Glass->state(), DatasetState::Insert) << "the other list's row stays pending";

    // A frame row typed in and left is stored with its defaults.
    QLineEdit* editor = typeInto(row, 0, "Новая");
    ASSERT_NE(editor, nullptr);
    QTest::keyClick(editor, Qt::Key_Return);
    spr.RzDBNavigator1->button(DBNavigator::Post)->click();
    const auto rows = data.Conn1.query("SELECT KD, PRICE, SUM_ADD FROM KOR WHERE NAME = 'Новая'");
    ASSERT_EQ(rows.size(), 1);
    // Once posted, the row stores its defaults 0, 0.0 and 0.0.
    EXPECT_EQ(rows[0], QList<QVariant>({0, 0.0, 0.0}));
}

TEST_F(TFSprTest, LatchWithoutANameIsRefusedAndKeptInEdit) {
    const int before = count("LATCHS");
    spr.RzDBNavigator1->button(DBNavigator::Insert)->click();
    const int row = data.T_Latch->recNo();
    QLineEdit* editor = typeInto(row, 1, "99");
    ASSERT_NE(editor, nullptr);
    // Leaving the row tries to post. The empty name is refused with one message, and the row stays
    // current, in Insert, with its editor still holding "99".
    view()->setCurrentIndex(model()->index(row + 1, 1)); // as a click on another row
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_EQ(dialogs.messages().last().request.text, "Поле «Название» должно иметь значение");
    EXPECT_EQ(data.T_Latch->state(), DatasetState::Insert);
    EXPECT_EQ(view()->currentIndex().row(), row);
    EXPECT_EQ(view()->indexWidget(model()->index(row, 1)), editor) << "the editor stays open";
    EXPECT_EQ(editor->text(), "99");

    // Closing with "Да" tries the post: refused again, the window stays open with the row.
    dialogs.answerMessage(MessageButton::Yes);
    // Answering Yes to the close question tries the post again. It fails, so there are three
    // messages in all, the window stays open, and the price stays at 99 without being stored.
    spr.RzBitBtn2->click();
    ASSERT_EQ(dialogs.messages().size(), 3);
    EXPECT_EQ(dialogs.messages()[1].request.text, "Сохранить изменения?");
    EXPECT_EQ(dialogs.messages()[2].request.text, "Поле «Название» должно иметь значение");
    EXPECT_TRUE(spr.isVisible());
    EXPECT_EQ(data.T_Latch->state(), DatasetState::Insert);
    EXPECT_EQ(data.T_Latch->fieldByName("PRICE")->asFloat(), 99.0);
    EXPECT_EQ(count("LATCHS"), before);
}

TEST_F(TFSprTest, TextAFieldRefusesKeepsItsListOnATabChange) {
    const int row = rowOf("Накладной 100");
    // The pending "12x" stops the change to tab 2 with one message. The latches stay shown and the
    // editor keeps its text.
    QLineEdit* editor = typeInto(row, 1, "12x");
    ASSERT_NE(editor, nullptr);
    showTab(2);
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_EQ(spr.Tab_Spr->currentIndex(), 0);
    EXPECT_EQ(spr.DS_Furn->dataset(), data.T_Latch);
    EXPECT_EQ(editor->text(), "12x");

    editor->selectAll();
    QTest::keyClicks(editor, "125");
    // With a valid "125", the tab change goes through and leaves the latch row pending in Edit,
    // with no new message.
    showTab(2);
    EXPECT_EQ(spr.DS_Furn->dataset(), data.T_Lock);
    EXPECT_EQ(data.T_Latch->state(), DatasetState::Edit) << "pending in its list";
    EXPECT_EQ(data.T_Latch->fieldByName("PRICE")->asFloat(), 125.0);
    EXPECT_EQ(dialogs.messages().size(), 1);
}

TEST_F(TFSprTest, CasingsAreOrderedByTheirWidthAsANumber) {
    showTab(7);
    // The widths sort as numbers, so "100" comes last, after "60".
    EXPECT_EQ(column(0), QStringList({"60", "70", "80", "100"}));
    spr.RzDBNavigator1->button(DBNavigator::Insert)->click();
    const int row = data.T_Obnal->recNo();
    QTest::keyClick(typeInto(row, 0, "90"), Qt::Key_Return);
    QTest::keyClick(typeInto(row, 1, "330"), Qt::Key_Return);
    // After Refresh the dataset is in Browse, and the new 90 row is stored and sorted in between
    // 80 and 100.
    spr.RzDBNavigator1->button(DBNavigator::Refresh)->click();
    EXPECT_EQ(data.T_Obnal->state(), DatasetState::Browse);
    EXPECT_EQ(column(0), QStringList({"60", "70", "80", "90", "100"}));
    EXPECT_EQ(stored("SELECT PRICE FROM OBNAL WHERE NAME = 90").toDouble(), 330.0);
}

// ---------------------------------------------------------------- deleting and closing

class TFSprDelete : public TFSprTest, public testing::WithParamInterface<MessageButton> {};

TEST_P(TFSprDelete, DeletesOnlyOnOk) {
    const bool ok = GetParam() == MessageButton::Ok;
    showTab(2);
    view()->setCurrentIndex(model()->index(rowOf("Магнитный"), 0));
    dialogs.answerMessage(GetParam());
    // Delete asks "Delete selected record?" with Ok and Cancel. Only Ok removes the lock, taking
    // the list from 4 rows to 3.
    spr.RzDBNavigator1->button(DBNavigator::Delete)->click();
    ASSERT_EQ(dialogs.messages().size(), 1);
    const MessageRequest& asked = dialogs.messages().first().request;
    EXPECT_EQ(asked.text, "Delete selected record?");
    EXPECT_EQ(asked.buttons, QList<MessageButton>({MessageButton::Ok, MessageButton::Cancel}));
    EXPECT_EQ(count("LOCKS"), ok ? 3 : 4);
    EXPECT_EQ(rowOf("Магнитный") >= 0, !ok);
    EXPECT_EQ(model()->rowCount(), ok ? 3 : 4);
}

INSTANTIATE_TEST_SUITE_P(Answers, TFSprDelete,
                         testing::Values(MessageButton::Ok, MessageButton::Cancel),
                         [](const auto& info) {
                             return info.param == MessageButton::Ok ? "Ok" : "Cancel";
                         });

struct CloseCase {
    const char* name;
    MessageButton answer;
    // The price expected in both the database and the field after the close question is answered.
    double stored;
};

class TFSprClose : public TFSprTest, public testing::WithParamInterface<CloseCase> {};

TEST_P(TFSprClose, ClosingWithAPendingRowAsksToSaveIt) {
    const CloseCase& c = GetParam();
    showTab(9);
    const int row = rowOf("Стандартная");
    ASSERT_NE(typeInto(row, 1, "2750"), nullptr);
    dialogs.answerMessage(c.answer);
    // Esc closes the window and asks the save question once. Yes posts 2750, and No cancels back
    // to 2500. Either way the dataset ends in Browse and the window is hidden.
    QTest::keyClick(view(), Qt::Key_Escape); // Esc is "Закрыть"
    EXPECT_EQ(dialogs.messageTexts(), QStringList{"Сохранить изменения?"});
    EXPECT_FALSE(spr.isVisible());
    EXPECT_EQ(data.T_Inst->state(), DatasetState::Browse);
    EXPECT_EQ(stored("SELECT PRICE FROM INST WHERE NAME = 'Стандартная'").toDouble(), c.stored);
    EXPECT_EQ(data.T_Inst->fieldByName("PRICE")->asFloat(), c.stored);
}

INSTANTIATE_TEST_SUITE_P(Answers, TFSprClose,
                         testing::Values(CloseCase{"Yes", MessageButton::Yes, 2750.0},
                                         CloseCase{"No", MessageButton::No, 2500.0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TFSprTest, ClosingAsksOnlyAboutTheListShown) {
    const int row = rowOf("Торцевой 150");
    QTest::keyClick(typeInto(row, 1, "200"), Qt::Key_Return);
    showTab(4);
    // The latch edit stays pending while the handles are shown.
    EXPECT_EQ(data.T_Latch->state(), DatasetState::Edit)
        << "a tab change neither saves nor cancels";

    // Закрыть asks only about the list shown, so nothing is asked and the latch row stays in Edit.
    spr.RzBitBtn2->click();
    EXPECT_TRUE(dialogs.messages().isEmpty()) << "the handles shown have nothing pending";
    EXPECT_FALSE(spr.isVisible());
    EXPECT_EQ(data.T_Latch->state(), DatasetState::Edit);

    // The close box asks nothing either, and leaves a pending row as it is.
    spr.show();
    // The reopened window shows the latches again, since it always opens on tab 0.
    EXPECT_EQ(spr.DS_Furn->dataset(), data.T_Latch);
    // The close box hides the window without asking and without touching the pending row.
    spr.close();
    EXPECT_FALSE(spr.isVisible());
    EXPECT_TRUE(dialogs.messages().isEmpty());
    EXPECT_EQ(data.T_Latch->state(), DatasetState::Edit);
    // The pending value is still there to post, and 200 is stored.
    data.T_Latch->post();
    EXPECT_EQ(stored("SELECT PRICE FROM LATCHS WHERE NAME = 'Торцевой 150'").toDouble(), 200.0);
}

} // namespace
