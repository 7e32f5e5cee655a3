// The connection configuration window: what it shows, what it writes, and when it warns.

#include "service/TFIni.h"
#include "data/TFData.h"
#include "platform/ScriptedDialogs.h"
#include "platform/SettingsStore.h"
#include "tests/support/TestDatabase.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace {

// The startup settings give the database, the client library and the server, in that order.
// fillFromStartup copies them into the edits. The fixture never connects; only some tests do.
class TFIniTest : public testing::Test {
protected:
    void SetUp() override {
        ini.setStartupSettings({"VANTOR.GDB", "libfbclient.so.2", ""});
        ini.fillFromStartup();
    }

    // Fills Fe1, Fe2 and Fe3 with the database, the library and the server, then presses B_Ini to
    // write them.
    void write(const QString& database, const QString& library, const QString& server) {
        ini.Fe1->setText(database);
        ini.Fe2->setText(library);
        ini.Fe3->setText(server);
        QTest::mouseClick(ini.B_Ini, Qt::LeftButton);
    }

    TestDatabase db;
    ScriptedDialogs dialogs{true};
    SettingsStore store{db.dir() + "/settings.ini"};
    TFData data{db.dir()};
    TFIni ini{store, &data};
};

// An empty server is still written as a key. With "x" as the default, reading "" proves the key
// exists and is empty. With no connection, the window warns that the program will close, yet still
// accepts. fillFromStartup brings back the startup values, not the ones just written.
TEST_F(TFIniTest, WritesTheThreeValuesAndWarnsWithoutAConnection) {
    write("/data/other.gdb", "/opt/lib/libfbclient.so.2", "");
    EXPECT_EQ(store.readString("BASE", "DATABASE"), "/data/other.gdb");
    EXPECT_EQ(store.readString("BASE", "CLIENTLIB"), "/opt/lib/libfbclient.so.2");
    EXPECT_TRUE(store.valueExists("BASE", "SERVER"));
    EXPECT_EQ(store.readString("BASE", "SERVER", "x"), "");
    ASSERT_EQ(dialogs.messageTexts(), QStringList{"Программа будет закрыта."});
    EXPECT_EQ(dialogs.messages()[0].request.caption, "Выход");
    EXPECT_EQ(dialogs.messages()[0].request.icon, MessageIcon::Warning);
    EXPECT_EQ(ini.result(), int(QDialog::Accepted));

    // Reopened in the same run, the window shows the values read at start again.
    ini.fillFromStartup();
    EXPECT_EQ(ini.Fe1->text(), "VANTOR.GDB");
}

// With a live connection the values are written silently, and the running connection is left as it
// is.
TEST_F(TFIniTest, WithAConnectionWritesWithoutAMessage) {
    data.connectDatabase({db.path(), QString(), QString()});
    write(db.path(), "libfbclient.so.2", "dbhost");
    EXPECT_TRUE(dialogs.messages().isEmpty());
    EXPECT_EQ(store.readString("BASE", "SERVER"), "dbhost");
    EXPECT_TRUE(data.connected()) << "the running connection stays as it is";
}

// Spaces at either end and an empty library are written untouched. loadConnectionSettings returns
// the same strings, so nothing is trimmed on either the writing or the reading side.
TEST_F(TFIniTest, WritesExactlyAsTyped) {
    write(" /data/база данных.gdb ", "", "  ");
    EXPECT_EQ(store.readString("BASE", "DATABASE"), " /data/база данных.gdb ");
    EXPECT_EQ(store.readString("BASE", "CLIENTLIB", "x"), "");
    EXPECT_EQ(store.readString("BASE", "SERVER"), "  ");
    // What is read at the next start is what was written.
    const ConnectionSettings next = loadConnectionSettings(store);
    EXPECT_EQ(next.database, " /data/база данных.gdb ");
    EXPECT_EQ(next.server, "  ");
}

// Escape rejects the dialog without creating the BASE section. Refilling then shows the startup
// database, not the typed one.
TEST_F(TFIniTest, ClosingWritesNothing) {
    ini.Fe1->setText("/elsewhere.gdb");
    QTest::keyClick(ini.Fe1, Qt::Key_Escape);
    EXPECT_FALSE(store.sectionExists("BASE"));
    EXPECT_EQ(ini.result(), int(QDialog::Rejected));
    ini.fillFromStartup();
    EXPECT_EQ(ini.Fe1->text(), "VANTOR.GDB");
}

// An empty answer stands for a cancelled file dialog and leaves the edit as it was. The dialog
// opens at the edit's current text with the filter shown. A chosen path replaces the edit, for Fe2
// as well as for Fe1.
TEST_F(TFIniTest, BrowsingPutsTheChosenPathOrLeavesTheEdit) {
    dialogs.answerFile(QString());
    ini.Fe1ButtonClick();
    EXPECT_EQ(ini.Fe1->text(), "VANTOR.GDB");
    ASSERT_EQ(dialogs.files().size(), 1);
    EXPECT_EQ(dialogs.files()[0].request.initialPath, "VANTOR.GDB");
    EXPECT_EQ(dialogs.files()[0].request.filter, "VANTOR.GDB|VANTOR.GDB ");

    dialogs.answerFile(db.path());
    ini.Fe1ButtonClick();
    EXPECT_EQ(ini.Fe1->text(), db.path());
    dialogs.answerFile("/usr/lib/x86_64-linux-gnu/libfbclient.so.2");
    ini.Fe2ButtonClick();
    EXPECT_EQ(ini.Fe2->text(), "/usr/lib/x86_64-linux-gnu/libfbclient.so.2");
}

} // namespace
