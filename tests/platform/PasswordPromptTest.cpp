/*
 * Drives the password prompt through ScriptedDialogs installed as dialogs(): each script finds the
 * prompt's controls by object name, types or clicks as the operator would, and returns the
 * dialog's result. The tests cover how leaving the prompt decides whether the caller's value
 * changes, the masking, length limit, focus and accessible names of the controls, and a layout
 * measured in dialog units derived from the dialog font, checked for several font sizes and for a
 * prompt long enough to wrap.
 */
#include "platform/PasswordPrompt.h"
#include "platform/ScriptedDialogs.h"

#include <QApplication>
#include <QDialog>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

// Prints compared QStrings as quoted UTF-8 text so Cyrillic values stay readable in failures.
static void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}
// Prints rectangles as position and size so a layout mismatch shows both numbers.
static void PrintTo(const QRect& rect, std::ostream* out) {
    *out << "QRect(" << rect.x() << ", " << rect.y() << ", " << rect.width() << " x "
         << rect.height() << ")";
}

namespace {

// QTest::keyClicks knows only Latin letters; the operator types Cyrillic ones as well.
void typeText(QWidget* widget, const QString& text) {
    // Each character goes out as a press and a release with Key_unknown and the character as event
    // text, so the line edit inserts it from the text alone.
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
        QApplication::sendEvent(widget, &release);
    }
}

// Finds a control by its object name; returns nullptr when the dialog has none by that name.
template <typename T> T* child(QDialog* dialog, const char* name) {
    return dialog->findChild<T*>(QString::fromLatin1(name));
}

// The operator's ways of leaving the prompt after typing "Новый1".
struct LeaveCase {
    const char* name;
    std::function<void(QDialog*)> leave;
    bool accepted;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const LeaveCase& c, std::ostream* out) {
    *out << c.name;
}

class PasswordPromptLeaveTest : public ::testing::TestWithParam<LeaveCase> {};

// The caller's value is replaced only when the prompt is accepted; otherwise it keeps "старый".
// Exactly one modal window must be recorded.
TEST_P(PasswordPromptLeaveTest, StoresTheTextOnlyOnOk) {
    ScriptedDialogs scripted(true);
    scripted.answerModal([](QDialog* dialog) {
        auto* edit = child<QLineEdit>(dialog, "E_Value");
        // The initial value is selected, so typing replaces it.
        typeText(edit, "Новый1");
        GetParam().leave(dialog);
        return dialog->result();
    });
    QString value = "старый";

    EXPECT_EQ(PasswordPrompt("Доступ", "Пароль", value, '*'), GetParam().accepted);
    EXPECT_EQ(value, GetParam().accepted ? "Новый1" : "старый");
    EXPECT_EQ(scripted.modals().size(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    PasswordPrompt, PasswordPromptLeaveTest,
    ::testing::Values(LeaveCase{"Ok",
                                [](QDialog* d) {
                                    QTest::mouseClick(child<QPushButton>(d, "B_Ok"),
                                                      Qt::LeftButton);
                                },
                                true},
                      LeaveCase{"Enter",
                                [](QDialog* d) {
                                    // Return in the edit triggers the default OK button, so it
                                    // accepts like a click.
                                    QTest::keyClick(child<QLineEdit>(d, "E_Value"), Qt::Key_Return);
                                },
                                true},
                      LeaveCase{"Cancel",
                                [](QDialog* d) {
                                    QTest::mouseClick(child<QPushButton>(d, "B_Cancel"),
                                                      Qt::LeftButton);
                                },
                                false},
                      LeaveCase{"Escape",
                                [](QDialog* d) {
                                    QTest::keyClick(child<QLineEdit>(d, "E_Value"), Qt::Key_Escape);
                                },
                                false},
                      LeaveCase{"CloseButton", [](QDialog* d) { d->close(); }, false}),
    [](const ::testing::TestParamInfo<LeaveCase>& info) { return info.param.name; });

// The mask character passed in ('#' here) must become the edit's password character; the initial
// value must be selected and focused so typing replaces it.
TEST(PasswordPromptTest, EditMasksLimitsAndNamesItsControls) {
    ScriptedDialogs scripted(true);
    scripted.answerModal([](QDialog* dialog) {
        EXPECT_EQ(dialog->windowTitle(), "Доступ");
        EXPECT_EQ(child<QLabel>(dialog, "L_Prompt")->text(), "Пароль");
        auto* edit = child<QLineEdit>(dialog, "E_Value");
        EXPECT_EQ(edit->echoMode(), QLineEdit::Password);
        EXPECT_EQ(edit->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, edit),
                  '#');
        EXPECT_EQ(edit->maxLength(), 255);
        EXPECT_EQ(edit->selectedText(), "abc");
        EXPECT_TRUE(edit->hasFocus());
        EXPECT_EQ(edit->accessibleName(), "Пароль");
        EXPECT_EQ(child<QPushButton>(dialog, "B_Ok")->accessibleName(), "OK");
        EXPECT_TRUE(child<QPushButton>(dialog, "B_Ok")->isDefault());
        EXPECT_EQ(child<QPushButton>(dialog, "B_Cancel")->text(), "Отмена");
        EXPECT_EQ(child<QPushButton>(dialog, "B_Cancel")->accessibleName(), "Отмена");
        return int(QDialog::Rejected);
    });
    QString value = "abc";
    EXPECT_FALSE(PasswordPrompt("Доступ", "Пароль", value, '#'));
}

// The layout in dialog units, for fonts of several sizes and for a prompt that must wrap.
struct LayoutCase {
    const char* name;
    int pixelSize; // 0: the default font
    QString prompt;
};

void PrintTo(const LayoutCase& c, std::ostream* out) {
    *out << c.name;
}

class PasswordPromptLayoutTest : public ::testing::TestWithParam<LayoutCase> {
protected:
    // Saves the application font and, for a positive size, sets a font of that pixel size so the
    // dialog inherits it; TearDown restores the saved font for later tests.
    void SetUp() override {
        m_font = QApplication::font();
        if (GetParam().pixelSize > 0) {
            QFont font = m_font;
            font.setPixelSize(GetParam().pixelSize);
            QApplication::setFont(font);
        }
    }
    void TearDown() override { QApplication::setFont(m_font); }

    QFont m_font;
};

TEST_P(PasswordPromptLayoutTest, SizedFromTheDialogFont) {
    ScriptedDialogs scripted(true);
    scripted.answerModal([](QDialog* dialog) {
        const QFontMetrics metrics(dialog->font());
        // w is the average advance of the 52 Latin letters and h the font height; x(n) = n·w/4 and
        // y(n) = n·h/8, rounded. With w = 7 and h = 16, x(8) = 14, x(164) = 287 and y(14) = 28.
        const int w =
            metrics.horizontalAdvance("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz") / 52;
        const int h = metrics.height();
        auto x = [w](int n) { return int(std::lround(n * w / 4.0)); };
        auto y = [h](int n) { return int(std::lround(n * h / 8.0)); };

        const QRect label = child<QLabel>(dialog, "L_Prompt")->geometry();
        const QRect edit = child<QLineEdit>(dialog, "E_Value")->geometry();
        const QRect ok = child<QPushButton>(dialog, "B_Ok")->geometry();
        const QRect cancel = child<QPushButton>(dialog, "B_Cancel")->geometry();

        EXPECT_EQ(label.topLeft(), QPoint(x(8), y(8)));
        EXPECT_LE(label.width(), x(164));
        // QRect::bottom is top + height − 1, hence the + 1; the 5, 15 and 13 pixel gaps are fixed
        // and do not scale with the font.
        EXPECT_EQ(edit.topLeft(), QPoint(x(8), label.bottom() + 1 + 5));
        EXPECT_EQ(edit.width(), x(164));
        EXPECT_EQ(ok, QRect(x(38), edit.bottom() + 1 + 15, x(50), y(14)));
        EXPECT_EQ(cancel, QRect(x(92), edit.bottom() + 1 + 15, x(50), y(14)));
        EXPECT_EQ(dialog->size(), QSize(x(180), ok.bottom() + 1 + 13));
        // Equal minimum and maximum sizes mean the dialog cannot be resized.
        EXPECT_EQ(dialog->minimumSize(), dialog->maximumSize());

        const QPoint screenCentre = dialog->screen()->availableGeometry().center();
        // The dialog's frame must be centred on the screen's available area within 4 pixels of
        // Manhattan distance.
        EXPECT_LE((dialog->frameGeometry().center() - screenCentre).manhattanLength(), 4);
        return int(QDialog::Rejected);
    });
    QString value;
    PasswordPrompt("Доступ", GetParam().prompt, value, '*');
    EXPECT_EQ(scripted.modals().size(), 1);
}

TEST(PasswordPromptWrapTest, LongPromptWrapsWithinTheLabelWidth) {
    ScriptedDialogs scripted(true);
    scripted.answerModal([](QDialog* dialog) {
        auto* label = child<QLabel>(dialog, "L_Prompt");
        const QFontMetrics metrics(label->font());
        // A wrapped prompt makes the label at least two lines tall while staying narrower than its
        // text laid out on one line.
        EXPECT_GE(label->height(), metrics.height() * 2);
        EXPECT_LT(label->width(), metrics.horizontalAdvance(label->text()));
        return int(QDialog::Rejected);
    });
    QString value;
    PasswordPrompt("Доступ",
                   "Введите пароль оператора, чтобы открыть базу данных заказов этой фирмы", value,
                   '*');
}

INSTANTIATE_TEST_SUITE_P(
    PasswordPrompt, PasswordPromptLayoutTest,
    ::testing::Values(LayoutCase{"DefaultFont", 0, "Пароль"}, LayoutCase{"SmallFont", 11, "Пароль"},
                      LayoutCase{"LargeFont", 24, "Пароль"},
                      LayoutCase{"WrappedPrompt", 0,
                                 "Введите пароль оператора, чтобы открыть базу данных заказов"}),
    [](const ::testing::TestParamInfo<LayoutCase>& info) { return info.param.name; });

} // namespace
