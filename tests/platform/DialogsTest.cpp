/*
 * Checks the two Dialogs implementations against each other's contract: ScriptedDialogs records
 * every message, modal window and file request and answers each from a queue of scripted answers,
 * while RealDialogs shows actual Qt boxes and windows that the tests work here with QTest.
 * Parameterised tables fix the caption, icon, buttons and escape button of each message form, the
 * Qt filters produced from pipe-separated filter strings, and the answers a real confirm box gives
 * for each way the operator can leave it. A ScriptedDialogs built with true replaces the global
 * dialogs() for as long as it lives.
 */
#include "platform/RealDialogs.h"
#include "platform/ScriptedDialogs.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <functional>

// Lets gtest print compared QStrings as quoted UTF-8 text, so a failing Cyrillic caption shows
// readably.
static void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace {

using Buttons = QList<MessageButton>;

// The shared forms of a message box, as the scripted dialogs record them.
struct FormCase {
    const char* name;
    // Calls exactly one Dialogs method; the remaining fields are what that call must record.
    std::function<void(Dialogs&)> show;
    QString caption;
    MessageIcon icon;
    Buttons buttons;
    // The button recorded as the escape answer: Closed for the single-Ok forms, No for confirm.
    MessageButton escape;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const FormCase& c, std::ostream* out) {
    *out << c.name;
}

class FormTest : public ::testing::TestWithParam<FormCase> {};

// One call must leave exactly one recorded message, and every case shows the same text "Текст", so
// only the form decides caption, icon and buttons.
TEST_P(FormTest, AsksWithItsCaptionIconAndButtons) {
    ScriptedDialogs scripted;
    GetParam().show(scripted);

    ASSERT_EQ(scripted.messages().size(), 1);
    const MessageRequest& request = scripted.messages().first().request;
    EXPECT_EQ(request.text, "Текст");
    EXPECT_EQ(request.caption, GetParam().caption);
    EXPECT_EQ(request.icon, GetParam().icon);
    EXPECT_EQ(request.buttons, GetParam().buttons);
    EXPECT_EQ(request.escapeButton, GetParam().escape);
}

// Each form has its own default caption; ErrorWithCaption shows that error's second argument
// replaces it.
INSTANTIATE_TEST_SUITE_P(
    Dialogs, FormTest,
    ::testing::Values(FormCase{"Warning",
                               [](Dialogs& d) { d.warning("Текст"); },
                               "Внимание!",
                               MessageIcon::Warning,
                               {MessageButton::Ok},
                               MessageButton::Closed},
                      FormCase{"Error",
                               [](Dialogs& d) { d.error("Текст"); },
                               "Ошибка",
                               MessageIcon::Error,
                               {MessageButton::Ok},
                               MessageButton::Closed},
                      FormCase{"ErrorWithCaption",
                               [](Dialogs& d) { d.error("Текст", "Внимание"); },
                               "Внимание",
                               MessageIcon::Error,
                               {MessageButton::Ok},
                               MessageButton::Closed},
                      FormCase{"Information",
                               [](Dialogs& d) { d.information("Текст"); },
                               "Внимание",
                               MessageIcon::Information,
                               {MessageButton::Ok},
                               MessageButton::Closed},
                      FormCase{"Plain",
                               [](Dialogs& d) { d.plain("Текст"); },
                               "Вантор",
                               MessageIcon::None,
                               {MessageButton::Ok},
                               MessageButton::Closed},
                      FormCase{"Confirm",
                               [](Dialogs& d) { d.confirm("Текст"); },
                               "Подтверждение",
                               MessageIcon::Question,
                               {MessageButton::Yes, MessageButton::No},
                               MessageButton::No},
                      FormCase{"Failure",
                               [](Dialogs& d) { d.failure("Текст"); },
                               "Ошибка",
                               MessageIcon::Error,
                               {MessageButton::Ok},
                               MessageButton::Closed}),
    [](const ::testing::TestParamInfo<FormCase>& info) { return info.param.name; });

// Scripted answers are consumed first in, first out; once the queue is empty the first button
// answers, which is Yes for confirm. A scripted Closed still counts as scripted, so messages()[1]
// is marked scripted while messages()[2] is not.
TEST(ScriptedDialogsTest, AnswersMessagesFromTheScriptThenByTheFirstButton) {
    ScriptedDialogs scripted;
    scripted.answerMessage(MessageButton::No);
    scripted.answerMessage(MessageButton::Closed);

    EXPECT_EQ(scripted.confirm("Удалить заказ?"), MessageButton::No);
    EXPECT_EQ(scripted.confirm("Удалить дверь?"), MessageButton::Closed);
    EXPECT_EQ(scripted.confirm("Удалить строку?"), MessageButton::Yes);
    EXPECT_EQ(scripted.pendingAnswers(), 0);

    EXPECT_EQ(scripted.messageTexts(),
              QStringList({"Удалить заказ?", "Удалить дверь?", "Удалить строку?"}));
    EXPECT_TRUE(scripted.messages()[1].scripted);
    EXPECT_FALSE(scripted.messages()[2].scripted);
    EXPECT_EQ(scripted.messages()[2].answer, MessageButton::Yes);
}

// The script runs while the window is shown, so it can type into the window's own controls;
// runModal returns whatever the script returns and hides the window afterwards. The record keeps
// the window's objectName.
TEST(ScriptedDialogsTest, ScriptWorksInTheShownWindow) {
    ScriptedDialogs scripted;
    QDialog window;
    window.setObjectName("TFIni");
    auto* edit = new QLineEdit(&window);
    bool wasVisible = false;
    scripted.answerModal([&](QDialog* shown) {
        wasVisible = shown->isVisible();
        QTest::keyClicks(edit, "VANTOR.GDB");
        shown->accept();
        return shown->result();
    });

    EXPECT_EQ(scripted.runModal(&window), QDialog::Accepted);
    EXPECT_TRUE(wasVisible);
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(edit->text(), "VANTOR.GDB");
    ASSERT_EQ(scripted.modals().size(), 1);
    EXPECT_EQ(scripted.modals().first().windowName, "TFIni");
    EXPECT_TRUE(scripted.modals().first().scripted);
}

// With no script queued the window is rejected without ever being shown: finished never fires and
// the record is marked unscripted.
TEST(ScriptedDialogsTest, UnexpectedModalWindowIsRejectedWithoutShowing) {
    ScriptedDialogs scripted;
    QDialog window;
    bool shown = false;
    QObject::connect(&window, &QDialog::finished, [&] { shown = true; });

    EXPECT_EQ(scripted.runModal(&window), QDialog::Rejected);
    EXPECT_FALSE(window.isVisible());
    EXPECT_FALSE(shown);
    ASSERT_EQ(scripted.modals().size(), 1);
    EXPECT_FALSE(scripted.modals().first().scripted);
}

// One scripted name answers the first file request; the next, with the queue empty, gets an empty
// string as if cancelled, and its record is marked unscripted.
TEST(ScriptedDialogsTest, FileDialogsAnswerScriptedNamesThenCancel) {
    ScriptedDialogs scripted;
    scripted.answerFile("/tmp/order.xlsx");

    // The brace list fills the file request; only its filter field is checked below.
    EXPECT_EQ(scripted.saveFile({"Экспорт", "Excel|*.xlsx", "xlsx", "/tmp"}), "/tmp/order.xlsx");
    EXPECT_EQ(scripted.openFile({"Скрипт", "SQL|*.sql", "sql", ""}), "");
    ASSERT_EQ(scripted.files().size(), 2);
    EXPECT_TRUE(scripted.files()[0].save);
    EXPECT_EQ(scripted.files()[0].request.filter, "Excel|*.xlsx");
    EXPECT_FALSE(scripted.files()[1].save);
    EXPECT_FALSE(scripted.files()[1].scripted);
}

// Built with true, the scripted dialogs become dialogs() until destroyed, after which the previous
// instance is back.
TEST(ScriptedDialogsTest, InstalledForItsLifetime) {
    Dialogs* before = &dialogs();
    {
        ScriptedDialogs scripted(true);
        EXPECT_EQ(&dialogs(), &scripted);
        dialogs().warning("Программа уже запущена!");
        EXPECT_EQ(scripted.messageTexts(), QStringList{"Программа уже запущена!"});
    }
    EXPECT_EQ(&dialogs(), before);
}

struct FilterCase {
    const char* name;
    QString filter;
    QStringList expected;
};

void PrintTo(const FilterCase& c, std::ostream* out) {
    *out << c.name;
}

class NameFilterTest : public ::testing::TestWithParam<FilterCase> {};

// Pairs of "name|patterns" become Qt's "name (patterns)": semicolons become spaces, "*.*" becomes
// "*", a trailing name without patterns is dropped and an empty string gives no filters.
TEST_P(NameFilterTest, TranslatesToQtFilters) {
    EXPECT_EQ(RealDialogs::nameFilters(GetParam().filter), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    RealDialogs, NameFilterTest,
    ::testing::Values(FilterCase{"Empty", "", {}},
                      FilterCase{"One", "SQL скрипт|*.sql", {"SQL скрипт (*.sql)"}},
                      FilterCase{"SeveralPatterns",
                                 "Картинки|*.bmp;*.jpg|Все|*.*",
                                 {"Картинки (*.bmp *.jpg)", "Все (*)"}},
                      FilterCase{"ClientLibrary",
                                 "libfbclient.so*|libfbclient.so*",
                                 {"libfbclient.so* (libfbclient.so*)"}},
                      FilterCase{"DanglingName", "Архив|*.gbk|Лишнее", {"Архив (*.gbk)"}}),
    [](const ::testing::TestParamInfo<FilterCase>& info) { return info.param.name; });

// A real message box, worked by the keyboard and the mouse as the operator would.
struct BoxCase {
    const char* name;
    std::function<void(QMessageBox*)> act;
    MessageButton expected;
};

void PrintTo(const BoxCase& c, std::ostream* out) {
    *out << c.name;
}

class RealMessageTest : public ::testing::TestWithParam<BoxCase> {};

// Matches the visible text including its "&" mnemonic marker; returns nullptr when no button has
// that text.
QPushButton* buttonWithText(QMessageBox* box, const QString& text) {
    for (QAbstractButton* button : box->buttons())
        if (button->text() == text) return qobject_cast<QPushButton*>(button);
    return nullptr;
}

TEST_P(RealMessageTest, ConfirmAnswers) {
    RealDialogs real;
    QString caption;
    QStringList buttonTexts;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    // The zero-time single shot fires only once confirm's modal loop is running, so the active
    // modal widget is the box; it records caption, icon and button texts before acting.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        caption = box->windowTitle();
        icon = box->icon();
        for (QAbstractButton* button : box->buttons())
            buttonTexts << button->text();
        GetParam().act(box);
    });

    EXPECT_EQ(real.confirm("Закрыть программу?"), GetParam().expected);
    EXPECT_EQ(caption, "Подтверждение");
    EXPECT_EQ(icon, QMessageBox::Question);
    // Sorted so the check does not depend on the order the box lays its buttons out in.
    buttonTexts.sort();
    EXPECT_EQ(buttonTexts, QStringList({"&Да", "&Нет"}));
}

// Enter gives Yes as the default button, Escape gives No as the escape button, and closing the box
// without a button gives Closed.
INSTANTIATE_TEST_SUITE_P(
    RealDialogs, RealMessageTest,
    ::testing::Values(BoxCase{"ClickYes",
                              [](QMessageBox* box) {
                                  QTest::mouseClick(buttonWithText(box, "&Да"), Qt::LeftButton);
                              },
                              MessageButton::Yes},
                      BoxCase{"ClickNo",
                              [](QMessageBox* box) {
                                  QTest::mouseClick(buttonWithText(box, "&Нет"), Qt::LeftButton);
                              },
                              MessageButton::No},
                      BoxCase{"EnterIsYes",
                              [](QMessageBox* box) { QTest::keyClick(box, Qt::Key_Return); },
                              MessageButton::Yes},
                      BoxCase{"EscapeIsNo",
                              [](QMessageBox* box) { QTest::keyClick(box, Qt::Key_Escape); },
                              MessageButton::No},
                      BoxCase{"CloseButtonIsClosed", [](QMessageBox* box) { box->close(); },
                              MessageButton::Closed}),
    [](const ::testing::TestParamInfo<BoxCase>& info) { return info.param.name; });

// A plain box has the application caption and a single OK button; Escape closes it so the call
// returns.
TEST(RealDialogsTest, PlainBoxHasOnlyOkAndTheApplicationTitle) {
    RealDialogs real;
    QString caption;
    QStringList buttonTexts;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        caption = box->windowTitle();
        for (QAbstractButton* button : box->buttons())
            buttonTexts << button->text();
        QTest::keyClick(box, Qt::Key_Escape);
    });

    real.plain("Ошибка подключения к базе!");
    EXPECT_EQ(caption, "Вантор");
    EXPECT_EQ(buttonTexts, QStringList{"OK"});
}

// Any integer passed to done() comes back unchanged from runModal, here 7 rather than Accepted or
// Rejected, and the window is hidden afterwards.
TEST(RealDialogsTest, ModalWindowReturnsItsResultAndIsHidden) {
    RealDialogs real;
    QDialog window;
    QTimer::singleShot(0, &window, [&] { window.done(7); });

    EXPECT_EQ(real.runModal(&window), 7);
    EXPECT_FALSE(window.isVisible());
}

} // namespace
