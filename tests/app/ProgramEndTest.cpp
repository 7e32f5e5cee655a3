// Ending on a signal while the operator is in the middle of something: the open window is left,
// the unposted edit cancelled, the main window closed without its question and its placement
// saved.

#include "app/ProgramEnd.h"
#include "app/Startup.h"
#include "app/TFMain.h"
#include "data/TFData.h"
#include "platform/ScriptedDialogs.h"
#include "platform/SettingsStore.h"
#include "tests/support/TestDatabase.h"

#include <QDeadlineTimer>
#include <QDialog>
#include <QTimer>
#include <QToolButton>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace {

TEST(ProgramEndTest, LeavesTheOpenWindowCancelsTheEditAndClosesWithoutAsking) {
    TestDatabase db{true};
    ScriptedDialogs dialogs{true};
    const QString settings = db.dir() + "/settings.ini";
    SettingsStore(settings).writeString("BASE", "DATABASE", db.path());
    Startup startup({settings, db.dir(), db.dir()});
    ASSERT_TRUE(startup.run());
    TFMain* main = startup.mainWindow();
    TFData* data = startup.data();
    main->show();
    QTest::qWait(20);
    const int id = data->T_OrderID_ORDER->asInteger();
    const QString name = data->T_OrderCUSTOM_NAME->asString();

    ProgramEnd ending;
    ending.setProgram(main, data);
    int result = -1;
    // The callback runs when the editor is shown modally. It changes the name without posting,
    // queues request on a zero timer so it fires inside exec's event loop, then runs exec and
    // records its result.
    dialogs.answerModal([&](QDialog* editor) {
        data->T_OrderCUSTOM_NAME->setValue("Не записано");
        QTimer::singleShot(0, &ending, &ProgramEnd::request);
        result = editor->exec();
        return result;
    });
    main->B_Ed_Sm->click();
    // Waits up to five seconds for the ending to close the main window.
    for (QDeadlineTimer deadline(5000); main->isVisible() && !deadline.hasExpired();)
        QTest::qWait(10);
    setProgramEnding(false);

    EXPECT_EQ(result, QDialog::Rejected) << "the order editor was left";
    EXPECT_FALSE(main->isVisible());
    EXPECT_TRUE(dialogs.messages().isEmpty()) << "no close question";
    // The Browse state and the unchanged stored name show the edit was cancelled, not posted.
    EXPECT_EQ(data->T_Order->state(), DatasetState::Browse);
    EXPECT_EQ(data->Conn1.query("SELECT CUSTOM_NAME FROM ORDERS WHERE ID_ORDER = ?", {id})
                  .value(0)
                  .value(0),
              name);
    // The Saved flag under Main shows the window's placement was written on the way out.
    EXPECT_TRUE(SettingsStore(settings).readBool("Main", "Saved"));
}

} // namespace
