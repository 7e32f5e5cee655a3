// The program's start and its failure paths, on a real embedded database with scripted dialogs.

#include "app/Startup.h"
#include "app/TFMain.h"
#include "catalog/TDBTreeView.h"
#include "catalog/TFModel.h"
#include "catalog/TFSelModel.h"
#include "data/TFData.h"
#include "order/TFOrder.h"
#include "platform/ScriptedDialogs.h"
#include "platform/SettingsStore.h"
#include "platform/SingleInstanceGuard.h"
#include "service/TFIni.h"
#include "tests/support/TestDatabase.h"
#include "widgets/DBGrid.h"
#include "widgets/DatasetModel.h"
#include "widgets/StatusPane.h"

#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace {

// Each test writes settings.ini into the test database's folder and builds a Startup on it.
// Dialogs are scripted, so message boxes and modal windows are recorded and answered from the
// queue.
class StartupTest : public testing::Test {
protected:
    // Every test begins with a working configuration; a test calls configure again to point it
    // elsewhere.
    void SetUp() override { configure(db.path()); }

    void configure(const QString& database) {
        SettingsStore store(settingsFile());
        store.writeString("BASE", "DATABASE", database);
        store.writeString("BASE", "CLIENTLIB", "libfbclient.so.2");
        store.writeString("BASE", "SERVER", "");
    }

    void setPassword(const QString& digest) {
        fb::Connection c;
        c.open(db.params());
        // A null QString becomes an SQL NULL, while an empty one is stored as an empty string; the
        // password cases use both.
        c.execute("UPDATE CFG SET PASS = ?", {digest.isNull() ? QVariant() : QVariant(digest)});
    }

    QString settingsFile() const { return db.dir() + "/settings.ini"; }
    StartupOptions options() const { return {settingsFile(), db.dir(), db.dir()}; }

    // Answers the password prompt by typing text and pressing OK (or Отмена).
    void answerPassword(const QString& text, bool ok = true) {
        // text and ok are captured by value because the answer runs later, when the prompt opens
        // during Startup::run, after this helper has returned.
        dialogs.answerModal([text, ok](QDialog* prompt) {
            prompt->findChild<QLineEdit*>("E_Value")->setText(text);
            QTest::mouseClick(prompt->findChild<QPushButton*>(ok ? "B_Ok" : "B_Cancel"), Qt::LeftButton);
            return prompt->result();
        });
    }

    TestDatabase db{true};
    ScriptedDialogs dialogs{true};
};

TEST_F(StartupTest, ConnectsAndShowsTheOrders) {
    Startup startup(options());
    ASSERT_TRUE(startup.run());
    // The recorded texts are joined into the failure message, so an unexpected box shows in the
    // output.
    EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.messageTexts().join("; ").toStdString();
    EXPECT_TRUE(startup.data()->connected());
    // With a full path configured, the status pane shows it in lower case.
    EXPECT_EQ(startup.mainWindow()->S_Conn->text(), db.path().toLower());
    EXPECT_EQ(startup.mainWindow()->S_Ver->text(), "v.2011.04.24");
    EXPECT_GT(startup.data()->T_Order->recordCount(), 0);
    startup.mainWindow()->show();
    QTest::qWait(20);
    // The list shows the rows read, on the first of them.
    const DBGrid* grid = startup.mainWindow()->grid();
    EXPECT_EQ(grid->model()->rowCount(), startup.data()->T_Order->recordCount());
    EXPECT_EQ(grid->view()->currentIndex().row(), 0);
    EXPECT_FALSE(grid->view()->isHidden());
}

TEST_F(StartupTest, SecondInstanceIsRefusedWithoutConnecting) {
    SingleInstanceGuard first(db.dir());
    ASSERT_TRUE(first.acquire());
    Startup startup(options());
    // While another guard holds the same folder, run fails at once with a single warning, and no
    // data module is created.
    EXPECT_FALSE(startup.run());
    ASSERT_EQ(dialogs.messages().size(), 1);
    const MessageRequest& box = dialogs.messages()[0].request;
    EXPECT_EQ(box.text, "Программа уже запущена!");
    EXPECT_EQ(box.caption, "Внимание!");
    EXPECT_EQ(box.icon, MessageIcon::Warning);
    EXPECT_EQ(startup.data(), nullptr);
    EXPECT_TRUE(first.isHeld()) << "the first instance runs on";
}

TEST_F(StartupTest, FailedConnectionShowsTheConfigurationThenEnds) {
    configure(db.dir() + "/missing.gdb");
    Startup startup(options());
    // run still succeeds with the database missing; the configuration window and the ending come
    // only once the main window is shown.
    ASSERT_TRUE(startup.run());
    ASSERT_EQ(dialogs.messageTexts(), QStringList{"Ошибка подключения к базе!"});
    EXPECT_EQ(dialogs.messages()[0].request.buttons, QList<MessageButton>{MessageButton::Ok});
    EXPECT_FALSE(startup.data()->connected());

    QStringList shownValues;
    dialogs.answerModal([&](QDialog* ini) {
        for (const char* name : {"Fe1", "Fe2", "Fe3"}) shownValues << ini->findChild<QLineEdit*>(name)->text();
        return int(QDialog::Rejected);
    });
    startup.mainWindow()->show();
    // The wait gives the shown main window time to open the configuration, which the queued answer
    // rejects.
    QTest::qWait(50);
    ASSERT_EQ(dialogs.messages().size(), 2);
    EXPECT_EQ(dialogs.messages()[1].request.text, "Не удается подключится к базе данных!");
    EXPECT_EQ(dialogs.messages()[1].request.caption, "Внимание");
    EXPECT_EQ(dialogs.messages()[1].request.icon, MessageIcon::Error);
    // The configuration shows the three settings as written: database, client library and server.
    EXPECT_EQ(shownValues, (QStringList{db.dir() + "/missing.gdb", "libfbclient.so.2", ""}));
    EXPECT_FALSE(startup.mainWindow()->isVisible()) << "the program ends after the configuration window";
    EXPECT_EQ(dialogs.messages().size(), 2) << "no close question without a connection";
}

TEST_F(StartupTest, DamagedSettingsAreKeptAndNothingIsConnected) {
    QFile file(settingsFile());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // A readable DATABASE line, followed by bytes that are not valid text and a broken section
    // header.
    const QByteArray damaged = "[BASE]\nDATABASE=" + QFile::encodeName(db.path()) + "\n\xff\xfe garbage [[[\n";
    file.write(damaged);
    file.close();

    Startup startup(options());
    ASSERT_TRUE(startup.run());
    ASSERT_EQ(dialogs.messages().size(), 1) << dialogs.messageTexts().join("; ").toStdString();
    EXPECT_TRUE(dialogs.messages()[0].request.text.contains(settingsFile()));
    EXPECT_TRUE(dialogs.messages()[0].request.text.contains("повреждён"));
    EXPECT_FALSE(startup.data()->connected()) << "no database the operator did not choose";

    QString shownDatabase;
    dialogs.answerModal([&](QDialog* ini) {
        shownDatabase = ini->findChild<QLineEdit*>("Fe1")->text();
        return int(QDialog::Rejected);
    });
    startup.mainWindow()->show();
    QTest::qWait(50);
    EXPECT_EQ(shownDatabase, db.path()) << "the configuration shows what could be read";
    // Closing the window stored its placement: the damaged file was kept first, where the
    // message said.
    QFile copy(settingsFile() + ".damaged");
    EXPECT_TRUE(dialogs.messages()[0].request.text.contains(copy.fileName()));
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), damaged);
    // The rewritten file still carries the database path that was readable in the damaged one.
    EXPECT_EQ(SettingsStore(settingsFile()).readString("BASE", "DATABASE"), db.path());
}

// stored is written to CFG.PASS before the start, typed goes into the prompt, ok picks OK or
// Отмена, and admitted is what run must return.
struct PasswordCase {
    const char* name;
    QString stored;
    QString typed;
    bool ok;
    bool admitted;
};

void PrintTo(const PasswordCase& c, std::ostream* out) { *out << c.name; }

class PasswordTest : public StartupTest, public testing::WithParamInterface<PasswordCase> {};

TEST_P(PasswordTest, Decides) {
    const PasswordCase c = GetParam();
    setPassword(c.stored);
    answerPassword(c.typed, c.ok);
    Startup startup(options());
    EXPECT_EQ(startup.run(), c.admitted);
    // The prompt appears in every case, even with an empty or NULL stored value.
    EXPECT_EQ(dialogs.modals().size(), 1) << "the prompt was shown";
    if (c.admitted) {
        EXPECT_TRUE(dialogs.messages().isEmpty());
        EXPECT_TRUE(startup.data()->connected());
    } else {
        EXPECT_EQ(dialogs.messageTexts(), QStringList{"Неверный пароль!\nПрограмма будет закрыта."});
        EXPECT_FALSE(startup.data()->connected());
        EXPECT_EQ(startup.order(), nullptr) << "no window over a closed connection";
    }
}

// "same" and "other_case" differ only in letter case, and both are admitted. The wrong text and a
// cancelled right one are refused, and so are an empty and a NULL stored value with nothing typed.
INSTANTIATE_TEST_SUITE_P(
    Cases, PasswordTest,
    testing::Values(PasswordCase{"same", "000125C6", "abc", true, true},
                    PasswordCase{"other_case", "000125C6", "AbC", true, true},
                    PasswordCase{"wrong", "000125C6", "abd", true, false},
                    PasswordCase{"cancelled", "000125C6", "abc", false, false},
                    PasswordCase{"empty_stored", "", "", true, false},
                    PasswordCase{"null_stored", QString(), "", true, false}),
    [](const testing::TestParamInfo<PasswordCase>& info) { return std::string(info.param.name); });

// The windows are made when first asked for; the catalogue's edit mode holds the selection's
// tree whichever of the two came first, also when the selection comes during edit mode.
TEST_F(StartupTest, CatalogueHoldsTheSelectionTreeWhicheverCameFirst) {
    // A fresh Startup on each pass; SCOPED_TRACE tells which order failed.
    for (const bool selectionFirst : {true, false}) {
        SCOPED_TRACE(selectionFirst ? "selection first" : "catalogue first");
        Startup startup(options());
        ASSERT_TRUE(startup.run());
        TFSelModel* selection = nullptr;
        if (selectionFirst) {
            // The order editor brings the selection it opens.
            ASSERT_NE(startup.order(), nullptr);
            selection = startup.modelSelection();
            EXPECT_EQ(startup.order()->modelSelection(), selection);
        }
        TFModel* model = startup.modelCatalogue();
        model->show();
        // The first click on B_Ch puts the selection tree into its busy state, and the second
        // takes it out again.
        model->B_Ch->click();
        if (!selection) selection = startup.modelSelection();
        ASSERT_NE(selection, nullptr);
        // Asking again returns the same window, whether the order editor or the catalogue brought
        // it first.
        EXPECT_EQ(startup.modelSelection(), selection) << "created once";
        EXPECT_TRUE(selection->Tree1->Busy());
        model->B_Ch->click();
        EXPECT_FALSE(selection->Tree1->Busy());
        model->hide();
    }
}

TEST_F(StartupTest, NoPasswordSetAsksNothing) {
    Startup startup(options());
    ASSERT_TRUE(startup.run());
    // With CFG.PASS left as the test database has it, run opens no modal.
    EXPECT_TRUE(dialogs.modals().isEmpty());
}

TEST_F(StartupTest, ClosingAsksWhileConnected) {
    Startup startup(options());
    ASSERT_TRUE(startup.run());
    TFMain* main = startup.mainWindow();
    main->show();
    QTest::qWait(20);
    // Messages raised while showing the window are dropped, so only the close question is counted.
    dialogs.clear();
    // No refuses the close question, so the window stays visible.
    dialogs.answerMessage(MessageButton::No);
    main->close();
    EXPECT_TRUE(main->isVisible());
    EXPECT_EQ(dialogs.messageTexts(), QStringList{"Закрыть программу?"});
    EXPECT_EQ(dialogs.messages()[0].request.caption, "Подтверждение");
    dialogs.answerMessage(MessageButton::Closed);   // the box's own close button lets it close
    main->N_Exit->trigger();
    EXPECT_FALSE(main->isVisible());
}

} // namespace
