/*
 * Builds the prompt dialog by hand, placing each widget at an absolute position measured in dialog
 * units taken from the dialog's font. It then runs the dialog through dialogs(), so a test can
 * script it. MaskStyle replaces the password character of the one edit, and DialogUnits turns unit
 * counts into pixels. The edited text is copied back into value only when the dialog ends with
 * Accepted.
 */
#include "platform/PasswordPrompt.h"

#include "platform/Dialogs.h"

#include <QApplication>
#include <QDialog>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QProxyStyle>
#include <QPushButton>
#include <QScreen>

namespace {

// Lets the edit show the caller's mask character instead of the style's own.
class MaskStyle final : public QProxyStyle {
public:
    explicit MaskStyle(QChar mask) : m_mask(mask) {}

    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override {
        // The mask becomes the password character, and a mask delay of zero keeps the last typed
        // character from showing briefly before it is masked.
        if (hint == SH_LineEdit_PasswordCharacter) return m_mask.unicode();
        if (hint == SH_LineEdit_PasswordMaskDelay) return 0;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }

private:
    QChar m_mask;
};

// Dialog units: a horizontal unit is a quarter of the average character width, a vertical one
// an eighth of the character height; sizes are rounded to the nearest pixel.
class DialogUnits {
public:
    explicit DialogUnits(const QFont& font) {
        const QFontMetrics metrics(font);
        // The average character width is the advance of the 52 Latin letters divided by 52,
        // truncated to whole pixels.
        m_charWidth = metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                                               "abcdefghijklmnopqrstuvwxyz")) /
                      52;
        m_charHeight = metrics.height();
    }

    int x(int n) const { return scale(n, m_charWidth, 4); }
    int y(int n) const { return scale(n, m_charHeight, 8); }

private:
    static int scale(int n, int size, int divisor) {
        // Rounds n times size divided by divisor to the nearest pixel: with a character width of
        // 7, x(50) gives (700 + 4) / 8 = 88, where the exact value is 87.5.
        return (2 * n * size + divisor) / (2 * divisor);
    }

    int m_charWidth = 0;
    int m_charHeight = 0;
};

} // namespace

bool PasswordPrompt(const QString& caption, const QString& prompt, QString& value, QChar maskChar) {
    QDialog dialog(QApplication::activeWindow());
    dialog.setObjectName(QStringLiteral("PasswordPrompt"));
    dialog.setWindowTitle(caption);
    const DialogUnits units(dialog.font());

    auto* label = new QLabel(prompt, &dialog);
    label->setObjectName(QStringLiteral("L_Prompt"));
    label->setWordWrap(true);
    // The label is only as wide as the prompt needs, up to 164 units, and heightForWidth gives its
    // wrapped height at that width.
    const int labelWidth =
        std::min(units.x(164), QFontMetrics(label->font()).horizontalAdvance(prompt) + 1);
    label->setGeometry(units.x(8), units.y(8), labelWidth, label->heightForWidth(labelWidth));

    auto* edit = new QLineEdit(&dialog);
    edit->setObjectName(QStringLiteral("E_Value"));
    edit->setAccessibleName(prompt);
    label->setBuddy(edit);
    if (!maskChar.isNull()) {
        auto* style = new MaskStyle(maskChar);
        // setStyle does not take ownership of the style, so making the edit its parent deletes the
        // style together with the edit.
        style->setParent(edit);
        edit->setStyle(style);
        edit->setEchoMode(QLineEdit::Password);
    }
    edit->setMaxLength(255);
    edit->setText(value);
    // Selecting the preset value lets the first keystroke replace it.
    edit->selectAll();
    // QRect::bottom is one less than top plus height, so the +1 gives the first free row before
    // the 5-pixel gap; the dialog height below uses the same +1.
    edit->setGeometry(label->x(), label->geometry().bottom() + 1 + 5, units.x(164),
                      edit->sizeHint().height());

    const int buttonTop = edit->geometry().bottom() + 1 + 15;
    auto* ok = new QPushButton(QStringLiteral("OK"), &dialog);
    ok->setObjectName(QStringLiteral("B_Ok"));
    ok->setAccessibleName(QStringLiteral("OK"));
    ok->setDefault(true);
    // Both buttons are 50 units wide with 4 units between them: 38 + 50 + 4 + 50 = 142 leaves 38
    // units on the right of the 180-unit dialog, so the pair is centred.
    ok->setGeometry(units.x(38), buttonTop, units.x(50), units.y(14));
    QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);

    auto* cancel = new QPushButton(QStringLiteral("Отмена"), &dialog);
    cancel->setObjectName(QStringLiteral("B_Cancel"));
    cancel->setAccessibleName(QStringLiteral("Отмена"));
    cancel->setGeometry(units.x(92), buttonTop, units.x(50), units.y(14));
    QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);

    dialog.setFixedSize(units.x(180), ok->geometry().bottom() + 1 + 13);
    // Without a primary screen the dialog keeps whatever position Qt gives it.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect placement(QPoint(), dialog.size());
        placement.moveCenter(screen->availableGeometry().center());
        dialog.move(placement.topLeft());
    }
    edit->setFocus();

    // runModal hides the dialog but does not delete it, so the edit's text can still be read here.
    // Any result other than Accepted, including a value a script returns, leaves value untouched.
    if (dialogs().runModal(&dialog) != QDialog::Accepted) return false;
    value = edit->text();
    return true;
}
