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

#include <QListWidget>
#include <QPlainTextEdit>
#include <QTableView>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace {

class TFDBEdTest : public testing::Test {
protected:
    void SetUp() override {
        data.connectDatabase(settings);
        dbed.setConnectionSettings(settings);
        dbed.setScriptRunner(&script);
        data.Conn1.execute("INSERT INTO GLASSES (NAME, KOEF) VALUES ('Прозрачное', 1)");
        data.Conn1.execute("INSERT INTO GLASSES (NAME, KOEF) VALUES ('Матовое', 1.2)");
    }

    QStringList listed() const {
        QStringList names;
        for (int i = 0; i < dbed.LBox1->count(); ++i)
            names << dbed.LBox1->item(i)->text();
        return names;
    }
    void open(const QString& table) {
        dbed.FormActivate();
        const auto items = dbed.LBox1->findItems(table, Qt::MatchExactly);
        ASSERT_EQ(items.size(), 1) << table.toStdString();
        dbed.LBox1->setCurrentItem(items.first());
        dbed.LBox1DblClick();
        ASSERT_TRUE(dbed.T_Dbed->isActive());
    }

    TestDatabase db;
    ScriptedDialogs dialogs{true};
    SettingsStore store{db.dir() + "/settings.ini"};
    DatabaseSettings settings{db.path(), QString(), QString()};
    TFData data{db.dir()};
    TFScript script{store, &data};
    TFDBEd dbed{store, &data};
};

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
}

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
