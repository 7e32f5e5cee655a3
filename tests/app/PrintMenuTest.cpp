// The main window's commands that print the specification of the current order.

#include "app/Startup.h"
#include "app/TFMain.h"
#include "data/TFData.h"
#include "platform/ScriptedDialogs.h"
#include "platform/SettingsStore.h"
#include "report/TFPrint.h"
#include "tests/support/TestDatabase.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

// The main window's print menu, toolbar menu, grid menu and tree node all print.
TEST(SpecificationCommand, ReachedFromEveryPrintEntryOfTheMainWindow) {
    TestDatabase db{true};
    // The template is copied into the database folder under the name TFPrint loads.
    ASSERT_TRUE(QFile::copy(QStringLiteral(VANTOR_INSTALL_DIR "/Vantor.frf"),
                            QDir(db.dir()).filePath(TFPrint::TemplateFile)));
    ScriptedDialogs dialogs{true};
    SettingsStore store(db.dir() + "/settings.ini");
    store.writeString("BASE", "DATABASE", db.path());
    Startup startup(StartupOptions{db.dir() + "/settings.ini", db.dir(), db.dir()});
    ASSERT_TRUE(startup.run());
    TFMain* main = startup.mainWindow();
    ASSERT_NE(startup.print(), nullptr);
    // Order 5 of the demo data is made current. Its specification holds the customer name that the
    // lambda looks for.
    ASSERT_TRUE(startup.data()->T_Order->locate("ID_ORDER", 5));

    // A command counts as printed only when exactly one modal, the report preview, was shown with
    // a prepared report containing that name. The recorded dialogs are then cleared so each
    // command is judged on its own.
    const auto printed = [&] {
        const bool shown =
            dialogs.modals().size() == 1 && dialogs.modals()[0].windowName == "ReportPreview" &&
            startup.print()->Rep1.prepared().texts().contains("Федорова Елена Викторовна");
        dialogs.clear();
        return shown;
    };
    // Drops the dialogs recorded during startup.
    dialogs.clear();
    for (QAction* item : {main->N_PR_SP, main->N1, main->N20}) {
        item->trigger();
        EXPECT_TRUE(printed()) << item->objectName().toStdString();
    }
    const auto nodes =
        main->Tree1->findItems("Спецификация", Qt::MatchExactly | Qt::MatchRecursive);
    ASSERT_EQ(nodes.size(), 1);
    // treeClick acts on the current item, so the node is made current first.
    main->Tree1->setCurrentItem(nodes[0]);
    main->treeClick();
    EXPECT_TRUE(printed());
    // The Yes answer is queued for the question the main window asks on close.
    dialogs.answerMessage(MessageButton::Yes);
    main->close();
}

} // namespace
