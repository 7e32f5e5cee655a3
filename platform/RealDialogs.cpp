/*
 * Shows the program's message boxes, modal windows and file dialogs with Qt. Each request is
 * answered at once, with nothing shown, while programEnding() is true. A message request becomes a
 * MessageBox whose push buttons map back to MessageButton values through a hash. Open and save
 * requests share one QFileDialog runner, which converts the program's filter syntax through
 * nameFilters.
 */
#include "platform/RealDialogs.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QHash>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>

namespace {

// QMessageBox counts closing the box with its own close button as a click on its escape
// button. The program tells the two apart: a box may answer Esc with one of its buttons and
// still report that it was merely closed.
class MessageBox final : public QMessageBox {
public:
    using QMessageBox::QMessageBox;

    QAbstractButton* escape = nullptr; // null: Esc closes the box

protected:
    void keyPressEvent(QKeyEvent* event) override {
        if (event->matches(QKeySequence::Cancel)) {
            // Clicking the escape button makes it the clicked button, so Esc answers with that
            // button; close() leaves no clicked button, which message turns into Closed.
            if (escape)
                escape->click();
            else
                close();
            return;
        }
        QMessageBox::keyPressEvent(event);
    }

    // Skips QMessageBox's own close handling, which would record the escape button as clicked, so
    // the title-bar close button leaves no clicked button.
    void closeEvent(QCloseEvent* event) override { QDialog::closeEvent(event); }
};

// Closed gets no role, because message never adds a button for it.
QMessageBox::ButtonRole roleOf(MessageButton button) {
    switch (button) {
    case MessageButton::Ok:
        return QMessageBox::AcceptRole;
    case MessageButton::Cancel:
        return QMessageBox::RejectRole;
    case MessageButton::Yes:
        return QMessageBox::YesRole;
    case MessageButton::No:
        return QMessageBox::NoRole;
    case MessageButton::Closed:
        break;
    }
    return QMessageBox::InvalidRole;
}

QMessageBox::Icon iconOf(MessageIcon icon) {
    switch (icon) {
    case MessageIcon::None:
        break;
    case MessageIcon::Information:
        return QMessageBox::Information;
    case MessageIcon::Warning:
        return QMessageBox::Warning;
    case MessageIcon::Error:
        return QMessageBox::Critical;
    case MessageIcon::Question:
        return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}

// Open mode accepts only an existing file and save mode accepts any name. The result is the first
// selected path, or an empty string when the dialog is cancelled.
QString runFileDialog(const FileRequest& request, QFileDialog::AcceptMode mode) {
    QFileDialog dialog(QApplication::activeWindow(), request.caption);
    dialog.setAcceptMode(mode);
    dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile
                                                       : QFileDialog::AnyFile);
    const QStringList filters = RealDialogs::nameFilters(request.filter);
    // An empty filter, or one without patterns, leaves the dialog's own default filter in place.
    if (!filters.isEmpty()) dialog.setNameFilters(filters);
    dialog.setDefaultSuffix(request.defaultExtension);
    // A name typed without an extension takes the one of the filter chosen for saving.
    if (mode == QFileDialog::AcceptSave)
        QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog](const QString& f) {
            // Takes the first "*.ext" of the chosen filter: "Картинки (*.bmp *.jpg)" makes "bmp"
            // the default suffix, while "Все (*)" has no match and keeps the previous suffix.
            static const QRegularExpression suffix(QStringLiteral("\\*\\.(\\w+)"));
            const QRegularExpressionMatch match = suffix.match(f);
            if (match.hasMatch()) dialog.setDefaultSuffix(match.captured(1));
        });
    if (!request.initialPath.isEmpty()) {
        // An existing folder becomes the starting directory; any other path is preselected as a
        // file name.
        if (QFileInfo(request.initialPath).isDir())
            dialog.setDirectory(request.initialPath);
        else
            dialog.selectFile(request.initialPath);
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().constFirst();
}

} // namespace

QString RealDialogs::buttonText(MessageButton button) {
    switch (button) {
    case MessageButton::Ok:
        return QStringLiteral("OK");
    case MessageButton::Cancel:
        return QStringLiteral("Отмена");
    case MessageButton::Yes:
        // The ampersand makes the letter after it the button's keyboard accelerator.
        return QStringLiteral("&Да");
    case MessageButton::No:
        return QStringLiteral("&Нет");
    case MessageButton::Closed:
        break;
    }
    return {};
}

MessageButton RealDialogs::message(const MessageRequest& request) {
    if (programEnding()) return MessageButton::Closed;
    MessageBox box(QApplication::activeWindow());
    box.setWindowTitle(request.caption.isEmpty() ? applicationTitle() : request.caption);
    // Plain text keeps text that contains markup characters from being rendered as rich text.
    box.setTextFormat(Qt::PlainText);
    box.setText(request.text);
    box.setIcon(iconOf(request.icon));

    QHash<QAbstractButton*, MessageButton> answers;
    // A request with no buttons still gets an OK button.
    const QList<MessageButton> buttons =
        request.buttons.isEmpty() ? QList<MessageButton>{MessageButton::Ok} : request.buttons;
    for (MessageButton button : buttons) {
        if (button == MessageButton::Closed) continue;
        QPushButton* pushButton = box.addButton(buttonText(button), roleOf(button));
        answers.insert(pushButton, button);
        // The first button added becomes the default and answers Enter. An escapeButton of Closed
        // never matches, because Closed is skipped, so Esc then just closes the box. For example,
        // confirm's Yes and No with escape No answer No to Esc and Closed to the close button.
        if (!box.defaultButton()) box.setDefaultButton(pushButton);
        if (button == request.escapeButton) box.escape = pushButton;
    }

    box.exec();
    // A box closed without a click has a null clicked button, which the hash maps to Closed.
    return answers.value(box.clickedButton(), MessageButton::Closed);
}

int RealDialogs::runModal(QDialog* window) {
    // While the program ends, the window is never shown.
    if (programEnding()) return QDialog::Rejected;
    const int result = window->exec();
    window->hide();
    return result;
}

QString RealDialogs::openFile(const FileRequest& request) {
    if (programEnding()) return {};
    return runFileDialog(request, QFileDialog::AcceptOpen);
}

QString RealDialogs::saveFile(const FileRequest& request) {
    if (programEnding()) return {};
    return runFileDialog(request, QFileDialog::AcceptSave);
}

QStringList RealDialogs::nameFilters(const QString& filter) {
    QStringList result;
    const QStringList parts = filter.split(QLatin1Char('|'));
    // Parts are taken as pairs of description and patterns. A trailing description without
    // patterns is dropped, so "A|*.txt|B" gives only "A (*.txt)", and an empty filter gives no
    // filters at all.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns;
        // Empty patterns between semicolons are skipped, and "*.*" becomes "*" so that it also
        // matches names without a dot.
        for (const QString& pattern : parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            const QString trimmed = pattern.trimmed();
            patterns << (trimmed == QLatin1String("*.*") ? QStringLiteral("*") : trimmed);
        }
        result << QStringLiteral("%1 (%2)").arg(parts[i].trimmed(),
                                                patterns.join(QLatin1Char(' ')));
    }
    return result;
}
