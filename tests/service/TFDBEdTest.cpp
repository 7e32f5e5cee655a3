// The table editor: the list of tables, opening one, editing its rows, deleting with a question,
// running a script and reconnecting.

#include "service/TFDBEd.h"
#include "data/TFData.h"
#include "platform/ScriptedDialogs.h"
#include "platform/SettingsStore.h"
#include "service/TFScript.h"
#include "tests/support/TestDatabase.h"
#include "widgets/DBGrid.h"
#include "widgets/DBNavigator.h"
#include "widgets/StatusPane.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTableView>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace {

// Fixture for the table editor. dbed gets the same settings the data module connected with, so
// that its reconnect button reuses them. The script window is hooked in so the editor can run it.
// The two GLASSES rows, with KOEF 1 and 1.2, are the data that later tests read, edit and delete.
class TFDBEdTest : public testing::Test {
protected:
    void SetUp() override {
        data.connectDatabase(settings);
        dbed.setConnectionSettings(settings);
        dbed.setScriptRunner(&script);
        data.Conn1.execute("INSERT INTO GLASSES (NAME, KOEF) VALUES ('Прозрачное', 1)");
        data.Conn1.execute("INSERT INTO GLASSES (NAME, KOEF) VALUES ('Матовое', 1.2)");
    }

    // Returns the list's texts in their shown order.
    QStringList listed() const {
        QStringList names;
        for (int i = 0; i < dbed.LBox1->count(); ++i)
            names << dbed.LBox1->item(i)->text();
        return names;
    }
    // A fatal assertion inside this helper returns only from the helper, so the calling test goes
    // on after a failure here. FormActivate refills the list first; then exactly one exact match
    // is selected and double-clicked.
    void open(const QString& table) {
        dbed.FormActivate();
        const auto items = dbed.LBox1->findItems(table, Qt::MatchExactly);
        ASSERT_EQ(items.size(), 1) << table.toStdString();
        dbed.LBox1->setCurrentItem(items.first());
        dbed.LBox1DblClick();
        ASSERT_TRUE(dbed.T_Dbed->isActive());
    }

    // Opens the cell of the current record's field for typing, as a double click does.
    QLineEdit* editCell(const char* fieldName) {
        // Searches the header texts for the field. If the field is not found, column ends equal to
        // columnCount and the index is invalid. The row is recNo, so the grid row matches the
        // current record. The first visible QLineEdit in the viewport is returned, or nullptr when
        // no such editor opened.
        QAbstractItemModel* model = dbed.RzDBGrid1->model();
        int column = 0;
        while (column < model->columnCount() &&
               model->headerData(column, Qt::Horizontal).toString() != fieldName)
            ++column;
        const QModelIndex cell = model->index(dbed.T_Dbed->recNo(), column);
        dbed.RzDBGrid1->view()->setCurrentIndex(cell);
        dbed.RzDBGrid1->view()->edit(cell);
        for (auto* e : dbed.RzDBGrid1->view()->viewport()->findChildren<QLineEdit*>())
            if (e->isVisible()) return e;
        return nullptr;
    }
    // Types into a cell editor; Qt Test types Latin letters only, so other text is inserted as
    // an input method would.
    static void type(QLineEdit* editor, const QString& text) {
        // selectAll makes the new text replace the cell instead of joining it. toLatin1 equals
        // toUtf8 only for plain ASCII: "4" matches and is typed key by key, while "Узорчатое"
        // becomes question marks in Latin-1 and takes the insert path. textEdited is emitted by
        // hand there so that listeners tied to user edits still see the change.
        editor->selectAll();
        if (text.toLatin1() == text.toUtf8()) {
            QTest::keyClicks(editor, text);
            return;
        }
        editor->insert(text);
        emit editor->textEdited(editor->text());
    }
    // As a click on another row of the grid.
    void leaveRowFor(int row) {
        // Moves the grid's current index to another row in the same column, as a click on that row
        // would. Row changes are what post the pending edit.
        QTableView* view = dbed.RzDBGrid1->view();
        view->setCurrentIndex(view->model()->index(row, view->currentIndex().column()));
    }

    TestDatabase db;
    ScriptedDialogs dialogs{true};
    SettingsStore store{db.dir() + "/settings.ini"};
    DatabaseSettings settings{db.path(), QString(), QString()};
    TFData data{db.dir()};
    TFScript script{store, &data};
    TFDBEd dbed{store, &data};
};

// A view is created so the list must show views as well as tables. The list must leave out the
// RDB$ and MON$ system relations, be sorted and hold no duplicates.
TEST_F(TFDBEdTest, ListsTheUserTablesAndViewsOnly) {
    data.Conn1.execute("CREATE VIEW NEW_ORDERS AS SELECT * FROM ORDERS WHERE STATUS = 0");
    dbed.FormActivate();
    const QStringList names = listed();
    EXPECT_TRUE(names.contains("ORDERS"));
    EXPECT_TRUE(names.contains("GLASSES"));
    EXPECT_TRUE(names.contains("NEW_ORDERS"));
    for (const QString& name : names)
        EXPECT_FALSE(name.startsWith("RDB$") || name.startsWith("MON$")) << name.toStdString();
    QStringList sorted = names;
    sorted.sort();
    EXPECT_EQ(names, sorted);
    EXPECT_EQ(sorted.removeDuplicates(), 0);

    // Activated again, the window reads the list anew and nothing in it is chosen.
    dbed.LBox1->setCurrentRow(0);
    dbed.FormActivate();
    EXPECT_EQ(listed(), names);
    EXPECT_TRUE(dbed.LBox1->selectedItems().isEmpty());
    dbed.LBox1DblClick();
    EXPECT_FALSE(dbed.T_Dbed->isActive());
}

// Before any table is opened the status reads "Не активно". GLASSES must show all three of its
// fields as grid columns and the two rows inserted in SetUp.
TEST_F(TFDBEdTest, OpensATableWithEveryColumn) {
    EXPECT_EQ(dbed.RzDBStateStatus1->text(), "Не активно");
    open("GLASSES");
    EXPECT_EQ(dbed.L_Table->text(), "GLASSES");
    EXPECT_EQ(dbed.RzDBStateStatus1->text(), "Просмотр");
    ASSERT_EQ(dbed.T_Dbed->fields().size(), 3u);
    EXPECT_EQ(dbed.RzDBGrid1->model()->columnCount(), 3);
    EXPECT_EQ(dbed.T_Dbed->recordCount(), 2);

    // A double click with nothing selected closes the table and opens none.
    dbed.LBox1->clearSelection();
    dbed.LBox1DblClick();
    EXPECT_FALSE(dbed.T_Dbed->isActive());
    EXPECT_EQ(dbed.L_Table->text(), "");
    EXPECT_EQ(dbed.RzDBStateStatus1->text(), "Не активно");
    EXPECT_EQ(dbed.RzDBGrid1->model()->rowCount(), 0);
}

// The answerModal callback stands in for the operator: it presses Run inside the modal script
// window and returns that window's result. The trigger uppercases TXT, so reading back "ДВЕРЬ" and
// "ОКНО" after each post shows that the editor rereads the posted row from the database.
TEST_F(TFDBEdTest, APostedRowIsReadBackAsTheDatabaseHoldsIt) {
    // A script makes a table whose trigger changes what is written.
    script.M1->setPlainText(
        "CREATE TABLE NOTES (ID INTEGER NOT NULL PRIMARY KEY, TXT VARCHAR(20));\n"
        "SET TERM ^ ;\n"
        "CREATE TRIGGER NOTES_UP FOR NOTES BEFORE INSERT OR UPDATE AS\n"
        "BEGIN NEW.TXT = UPPER(NEW.TXT); END^\n"
        "SET TERM ; ^\n");
    dialogs.answerModal([](QDialog* window) {
        static_cast<TFScript*>(window)->B_RunClick();
        return window->result();
    });
    dbed.RzToolButton1Click();
    ASSERT_EQ(dialogs.messageTexts(), QStringList{"Выполнено"});
    ASSERT_TRUE(listed().contains("NOTES")) << "the list is read again on the return";

    open("NOTES");
    dbed.RzDBNavigator1->click(DBNavigator::Insert);
    EXPECT_EQ(dbed.RzDBStateStatus1->text(), "Вставка");
    dbed.T_Dbed->fieldByName("ID")->setValue(1);
    dbed.T_Dbed->fieldByName("TXT")->setValue("дверь");
    dbed.RzDBNavigator1->click(DBNavigator::Post);
    EXPECT_EQ(dbed.RzDBStateStatus1->text(), "Просмотр");
    EXPECT_EQ(dbed.T_Dbed->fieldByName("TXT")->asString(), "ДВЕРЬ");

    dbed.RzDBNavigator1->click(DBNavigator::Edit);
    EXPECT_EQ(dbed.RzDBStateStatus1->text(), "Изменение");
    dbed.T_Dbed->fieldByName("TXT")->setValue("окно");
    dbed.RzDBNavigator1->click(DBNavigator::Post);
    EXPECT_EQ(dbed.T_Dbed->fieldByName("TXT")->asString(), "ОКНО");
    EXPECT_EQ(data.Conn1.query("SELECT TXT FROM NOTES WHERE ID = 1").value(0).value(0).toString(),
              "ОКНО");
}

// Typing "4" into GW puts the dataset into Edit. The Down arrow moves to row 1 and posts the edit
// without any message. The second edit goes into row 1's NAME and is posted by returning to row 0.
// Ordered by KOEF, index 1 is the 1.2 row, and a count of 2 shows it was updated rather than
// inserted.
TEST_F(TFDBEdTest, ACellTypedInTheGridIsStoredWhenTheOperatorLeavesTheRow) {
    open("GLASSES"); // no primary key: its rows are told apart by their record keys
    dbed.show();
    ASSERT_EQ(dbed.T_Dbed->fieldByName("NAME")->asString(), "Прозрачное");
    QLineEdit* editor = editCell("GW");
    ASSERT_NE(editor, nullptr) << "the grid edits its cells";
    QTest::keyClicks(editor, "4");
    EXPECT_EQ(dbed.RzDBStateStatus1->text(), "Изменение");
    QTest::keyClick(editor, Qt::Key_Down);
    EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.messageTexts().join('\n').toStdString();
    EXPECT_EQ(dbed.RzDBStateStatus1->text(), "Просмотр");
    EXPECT_EQ(dbed.T_Dbed->recNo(), 1);
    EXPECT_EQ(dbed.RzDBGrid1->view()->currentIndex().row(), 1);
    EXPECT_EQ(
        data.Conn1.query("SELECT NAME FROM GLASSES WHERE GW = 4").value(0).value(0).toString(),
        "Прозрачное");

    editor = editCell("NAME");
    ASSERT_NE(editor, nullptr);
    type(editor, "Узорчатое");
    leaveRowFor(0);
    EXPECT_EQ(dbed.RzDBStateStatus1->text(), "Просмотр");
    EXPECT_EQ(dbed.T_Dbed->recNo(), 0);
    EXPECT_EQ(
        data.Conn1.query("SELECT NAME FROM GLASSES ORDER BY KOEF").value(1).value(0).toString(),
        "Узорчатое");
    EXPECT_EQ(data.Conn1.query("SELECT COUNT(*) FROM GLASSES").value(0).value(0).toInt(), 2);
    EXPECT_TRUE(dialogs.messages().isEmpty());
}

// One edit that the database refuses, used as a parameter of TFDBEdRefusal.
struct RefusedCell {
    const char* name;
    bool insert;       // typed into a new row, else into the first one
    const char* field; // the cell typed into
    const char* text;
    const char* error; // a part of the error shown
};

// Google Test uses this function to print a parameter in its messages, and here only the case name
// is printed.
void PrintTo(const RefusedCell& c, std::ostream* os) {
    *os << c.name;
}

class TFDBEdRefusal : public TFDBEdTest, public testing::WithParamInterface<RefusedCell> {};

// After the refused post, the state, the current record, the grid row and the open editor with its
// typed text must all stay as they were. LIST over STOCK ordered by ID must still give
// "1:10,2:20", and Cancel must bring back Browse with two rows.
TEST_P(TFDBEdRefusal, ShowsTheErrorAndKeepsTheRowWithTheTypedText) {
    const RefusedCell& c = GetParam();
    data.Conn1.execute(
        "CREATE TABLE STOCK (ID INTEGER NOT NULL PRIMARY KEY, QTY INTEGER NOT NULL)");
    data.Conn1.execute("INSERT INTO STOCK VALUES (1, 10)");
    data.Conn1.execute("INSERT INTO STOCK VALUES (2, 20)");
    open("STOCK");
    dbed.show();
    if (c.insert) dbed.RzDBNavigator1->click(DBNavigator::Insert);
    const int row = dbed.T_Dbed->recNo();
    QLineEdit* editor = editCell(c.field);
    ASSERT_NE(editor, nullptr);
    type(editor, QString::fromUtf8(c.text));

    leaveRowFor(row == 0 ? 1 : 0);
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_EQ(dialogs.messages()[0].request.icon, MessageIcon::Error);
    EXPECT_TRUE(dialogs.messages()[0].request.text.contains(c.error))
        << dialogs.messages()[0].request.text.toStdString();
    EXPECT_EQ(dbed.RzDBStateStatus1->text(), c.insert ? "Вставка" : "Изменение");
    EXPECT_EQ(dbed.T_Dbed->recNo(), row);
    EXPECT_EQ(dbed.RzDBGrid1->view()->currentIndex().row(), row);
    QLineEdit* kept = nullptr;
    for (auto* e : dbed.RzDBGrid1->view()->viewport()->findChildren<QLineEdit*>())
        if (e->isVisible()) kept = e;
    ASSERT_EQ(kept, editor) << "the cell stays open";
    EXPECT_EQ(editor->text(), QString::fromUtf8(c.text));

    // Nothing reached the database; cancelling gives the row back as it was.
    EXPECT_EQ(
        data.Conn1.query("SELECT LIST(ID || ':' || QTY) FROM (SELECT * FROM STOCK ORDER BY ID)")
            .value(0)
            .value(0)
            .toString(),
        "1:10,2:20");
    dbed.RzDBNavigator1->click(DBNavigator::Cancel);
    EXPECT_EQ(dbed.RzDBStateStatus1->text(), "Просмотр");
    EXPECT_EQ(dbed.T_Dbed->recordCount(), 2);
}

// TextIntoAnIntegerColumn puts text into QTY. NotNullLeftEmpty gives a new row only an ID, so QTY
// breaks its NOT NULL rule. DuplicateKey sets the first row's ID to 2, which the second row
// already holds.
INSTANTIATE_TEST_SUITE_P(
    Cases, TFDBEdRefusal,
    testing::Values(RefusedCell{"TextIntoAnIntegerColumn", false, "QTY", "много", "QTY"},
                    RefusedCell{"NotNullLeftEmpty", true, "ID", "3", "QTY"},
                    RefusedCell{"DuplicateKey", false, "ID", "2", "PRIMARY"}),
    [](const testing::TestParamInfo<RefusedCell>& info) { return std::string(info.param.name); });

// The navigator's Delete and Ctrl+Delete in the grid ask different questions; each removes the row
// only on Ok. Cancel leaves the count as it was. The final count is checked in the database as
// well as in the dataset.
TEST_F(TFDBEdTest, DeletingAsksFirst) {
    open("GLASSES");
    dialogs.answerMessage(MessageButton::Cancel);
    dbed.RzDBNavigator1->click(DBNavigator::Delete);
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_EQ(dialogs.messages()[0].request.text, "Delete selected record?");
    EXPECT_EQ(dialogs.messages()[0].request.buttons,
              (QList<MessageButton>{MessageButton::Ok, MessageButton::Cancel}));
    EXPECT_EQ(dbed.T_Dbed->recordCount(), 2);

    dialogs.answerMessage(MessageButton::Ok);
    dbed.RzDBNavigator1->click(DBNavigator::Delete);
    EXPECT_EQ(dbed.T_Dbed->recordCount(), 1);

    dialogs.answerMessage(MessageButton::Cancel);
    QTest::keyClick(dbed.RzDBGrid1->view(), Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(dialogs.messages().last().request.text, "Удалить запись?");
    EXPECT_EQ(dbed.T_Dbed->recordCount(), 1);
    dialogs.answerMessage(MessageButton::Ok);
    QTest::keyClick(dbed.RzDBGrid1->view(), Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(dbed.T_Dbed->recordCount(), 0);
    EXPECT_EQ(data.Conn1.query("SELECT COUNT(*) FROM GLASSES").value(0).value(0).toInt(), 0);
}

// The post fails because ID_ORDER is left empty. The row stays in Insert with the typed NUMBERS
// value so it can be corrected.
TEST_F(TFDBEdTest, AFailedPostKeepsTheRowForCorrection) {
    open("ORDERS");
    dbed.RzDBNavigator1->click(DBNavigator::Insert);
    // ID_ORDER is required and this editor has no generator for it.
    dbed.T_Dbed->fieldByName("NUMBERS")->setValue(5);
    dbed.RzDBNavigator1->click(DBNavigator::Post);
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_EQ(dialogs.messages()[0].request.icon, MessageIcon::Error);
    EXPECT_EQ(dbed.RzDBStateStatus1->text(), "Вставка");
    EXPECT_EQ(dbed.T_Dbed->fieldByName("NUMBERS")->asInteger(), 5);
}

// The reconnect button closes the open table, connects the data module again and reopens its
// tables, and reads the list again, all without a message.
TEST_F(TFDBEdTest, ReconnectingClosesTheTableAndConnectsAgain) {
    open("GLASSES");
    dbed.RzToolbarButton1Click();
    EXPECT_TRUE(data.connected());
    EXPECT_FALSE(dbed.T_Dbed->isActive());
    EXPECT_EQ(dbed.RzDBGrid1->model()->rowCount(), 0);
    EXPECT_TRUE(data.T_Order->isActive()) << "the tables of the program are open again";
    EXPECT_TRUE(listed().contains("GLASSES"));
    EXPECT_TRUE(dialogs.messages().isEmpty());
}

// checkPassword is replaced so that every password is refused, and endProgram is replaced so the
// test records the ending instead of exiting. The connection must be dropped and the single
// message shown.
TEST_F(TFDBEdTest, AWrongPasswordOnReconnectingEndsTheProgram) {
    data.Conn1.execute("UPDATE CFG SET PASS = '000125C6'");
    data.checkPassword = [](const QString&) { return false; };
    bool ended = false;
    dbed.endProgram = [&] { ended = true; };
    dbed.RzToolbarButton1Click();
    EXPECT_TRUE(ended);
    EXPECT_FALSE(data.connected());
    EXPECT_EQ(dialogs.messageTexts(), QStringList{"Неверный пароль!\nПрограмма будет закрыта."});
}

// The first reconnect succeeds with the fixture's settings. The second one points at a file that
// does not exist and must show one error, empty the list, and set the label. After that, a double
// click opens nothing.
TEST_F(TFDBEdTest, WithoutAConnectionTheWindowSaysSo) {
    open("GLASSES");
    dbed.RzToolbarButton1Click();
    dbed.setConnectionSettings({db.dir() + "/missing.gdb", QString(), QString()});
    dbed.RzToolbarButton1Click();
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_EQ(dialogs.messages()[0].request.icon, MessageIcon::Error);
    EXPECT_FALSE(data.connected());
    EXPECT_EQ(dbed.LBox1->count(), 0);
    EXPECT_EQ(dbed.L_Table->text(), "Нет подключения к базе данных.");
    dbed.LBox1DblClick();
    EXPECT_FALSE(dbed.T_Dbed->isActive());
}

} // namespace
