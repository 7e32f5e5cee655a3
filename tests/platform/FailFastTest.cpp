// The test run's own guard: a box nobody scripted fails the test at once instead of waiting for
// a click until the time-out.

#include "platform/Dialogs.h"
#include "platform/RealDialogs.h"
#include "platform/ScriptedDialogs.h"

#include <QDialog>
#include <QtTest/QTest>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

namespace {

TEST(FailFastTest, RequestsNobodyScriptedFailAndAreAnsweredHarmlessly) {
    MessageButton answer = MessageButton::Yes;
    EXPECT_NONFATAL_FAILURE(answer = dialogs().confirm("Удалить заказ?"),
                            "a message box nobody scripted: \"Подтверждение\" \"Удалить заказ?\"");
    EXPECT_EQ(MessageButton::No, answer);

    QDialog window;
    window.setObjectName("TFOrder");
    int result = QDialog::Accepted;
    EXPECT_NONFATAL_FAILURE(result = dialogs().runModal(&window),
                            "a modal window nobody scripted: TFOrder");
    EXPECT_EQ(QDialog::Rejected, result);
    EXPECT_FALSE(window.isVisible());

    QString file = "x";
    EXPECT_NONFATAL_FAILURE(file = dialogs().openFile({"Открыть", "SQL|*.sql", "sql", {}}),
                            "a file dialog nobody scripted: \"Открыть\"");
    EXPECT_TRUE(file.isEmpty());
}

// What goes around Dialogs (a real box, a window run with exec()) is closed by the watchdog
// and fails the test; without it the test would wait for the time-out.
TEST(FailFastTest, ModalLoopsOutsideDialogsAreEnded) {
    RealDialogs real;
    EXPECT_NONFATAL_FAILURE(real.warning("Программа уже запущена!"),
                            "QMessageBox  \"Внимание!\" \"Программа уже запущена!\"");

    QDialog window;
    window.setObjectName("TFModel");
    int result = QDialog::Accepted;
    EXPECT_NONFATAL_FAILURE(result = window.exec(), "QDialog TFModel");
    EXPECT_EQ(QDialog::Rejected, result);
}

TEST(FailFastTest, WindowsShownToAScriptAreLeftAlone) {
    ScriptedDialogs scripted(true);
    QDialog window;
    window.setModal(true);
    scripted.answerModal([](QDialog* shown) {
        QTest::qWait(1500); // longer than the watchdog lets an unscripted window run
        return shown->isVisible() ? int(QDialog::Accepted) : int(QDialog::Rejected);
    });
    EXPECT_EQ(QDialog::Accepted, dialogs().runModal(&window));
    EXPECT_FALSE(window.isVisible());
}

} // namespace
