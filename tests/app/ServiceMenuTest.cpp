// The "Сервис" menu of the main window over a running program: backup, clearing armed and run
// at the next start, the hidden monitor item, and the table editor reached from the
// configuration window.

#include "app/Startup.h"
#include "app/TFMain.h"
#include "data/TFData.h"
#include "platform/ScriptedDialogs.h"
#include "platform/SettingsStore.h"
#include "service/DatabaseBackup.h"
#include "service/TFDBEd.h"
#include "service/TFIni.h"
#include "service/TFMon.h"
#include "tests/support/TestDatabase.h"
#include "widgets/StatusPane.h"

#include <QAction>
#include <QFile>
#include <QListWidget>
#include <QMenu>
#include <QToolButton>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace {

// Each test starts the whole program in-process on its own test database. start can be called
// again after startup.reset() to model the program's next start.
class ServiceMenuTest : public testing::Test {
protected:
    void SetUp() override {
        SettingsStore store(db.dir() + "/settings.ini");
        // This is a bare file name, not a full path; the backup test expects it to appear as
        // db.path() in the status pane.
        store.writeString("BASE", "DATABASE", "VANTOR.GDB");
        start();
    }

    void start() {
        startup = std::make_unique<Startup>(
            StartupOptions{db.dir() + "/settings.ini", db.dir(), db.dir()});
        ASSERT_TRUE(startup->run());
        main = startup->mainWindow();
        data = startup->data();
        // Messages raised by the start itself are dropped, so each test sees only what its own
        // actions raise.
        dialogs.clear();
    }

    int orderCount() {
        // Uses the program's own connection, so it needs data connected and pointing at the
        // current Startup.
        return data->Conn1.query("SELECT COUNT(*) FROM ORDERS").value(0).value(0).toInt();
    }

    TestDatabase db{true};
    ScriptedDialogs dialogs{true};
    std::unique_ptr<Startup> startup;
    TFMain* main = nullptr;
    TFData* data = nullptr;
};

TEST_F(ServiceMenuTest, BackupFromTheMenuShowsItsProgressAndThePathAgain) {
    main->N_Rezerv->trigger();
    EXPECT_TRUE(QFile::exists(db.dir() + "/VANTOR.gbk"));
    EXPECT_EQ(dialogs.messageTexts(), QStringList{"Завершен"});
    EXPECT_EQ(main->S_Conn->text(), db.path()) << "the path in its own letter case";
}

TEST_F(ServiceMenuTest, UsingARestoredBackupClosesTheProgramAndOpensItNextTime) {
    main->show();
    QTest::qWait(10);
    const int orders = orderCount();
    main->N_Rezerv->trigger();
    const QString restored = db.dir() + "/restored.gdb";
    // Answers are used in order: the first file dialog gets the backup to read, the second the
    // file to restore into, and Yes the message box that follows.
    dialogs.answerFile(db.dir() + "/VANTOR.gbk");
    dialogs.answerFile(restored);
    dialogs.answerMessage(MessageButton::Yes);
    main->N_Restore->trigger();
    EXPECT_EQ(dialogs.messageTexts().last(), "Программа будет закрыта.");
    EXPECT_FALSE(main->isVisible()) << "closed without the close question";
    EXPECT_FALSE(data->connected());

    // The old Startup must go before the new one runs, since a program already running in the same
    // folder is refused as a second instance, as the startup tests show.
    startup.reset();
    start();
    EXPECT_EQ(data->Conn1.params().database, restored);
    // The restored copy holds as many orders as the database had before the backup.
    EXPECT_EQ(orderCount(), orders);
}

TEST_F(ServiceMenuTest, ClearingArmedRunsAtTheNextStart) {
    ASSERT_TRUE(
        QFile::copy(QStringLiteral(VANTOR_INSTALL_DIR) + "/UPDCLR.OLD", db.dir() + "/UPDCLR.OLD"));
    ASSERT_GT(orderCount(), 0);
    dialogs.answerMessage(MessageButton::Yes);
    main->N6->trigger();
    EXPECT_EQ(dialogs.messageTexts().last(), "Перезапустите программу.");
    EXPECT_GT(orderCount(), 0) << "nothing is cleared before the restart";

    startup.reset();
    start();
    // Only the restart empties ORDERS, and MODELS still has rows afterwards.
    EXPECT_EQ(orderCount(), 0);
    EXPECT_TRUE(QFile::exists(db.dir() + "/UPDCLR.OLD"));
    EXPECT_FALSE(QFile::exists(db.dir() + "/UPDCLR.SQL"));
    EXPECT_GT(data->Conn1.query("SELECT COUNT(*) FROM MODELS").value(0).value(0).toInt(), 0);
}

TEST_F(ServiceMenuTest, TheMonitorItemIsHiddenButWired) {
    EXPECT_FALSE(main->N_Monit->isVisible());
    main->N_Monit->trigger();
    EXPECT_TRUE(startup->monitor()->isVisible());
    EXPECT_TRUE(startup->monitor()->isTracing());
    startup->monitor()->close();
}

TEST_F(ServiceMenuTest, TheConfigurationOpensTheTableEditor) {
    QStringList tables;
    dialogs.answerModal([&](QDialog* ini) {
        QTest::mouseClick(static_cast<TFIni*>(ini)->RzToolbarButton1, Qt::LeftButton);
        return int(QDialog::Rejected);
    });
    // The second answer goes to the table editor, opened inside the configuration's own modal.
    // That editor ends first, so it is recorded first in dialogs.modals().
    dialogs.answerModal([&](QDialog* dbed) {
        auto* editor = static_cast<TFDBEd*>(dbed);
        editor->FormActivate();
        for (int i = 0; i < editor->LBox1->count(); ++i)
            tables << editor->LBox1->item(i)->text();
        return int(QDialog::Rejected);
    });
    main->N_Ini->trigger();
    ASSERT_EQ(dialogs.modals().size(), 2);
    EXPECT_EQ(dialogs.modals()[0].windowName, "FDBEd") << "opened from within the configuration";
    EXPECT_EQ(dialogs.modals()[1].windowName, "FIni");
    EXPECT_TRUE(tables.contains("ORDERS"));
}

} // namespace
