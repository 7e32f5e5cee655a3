#pragma once

// Every message box, prompt, file dialog and modal window of the program goes through one
// Dialogs object. The program installs RealDialogs; tests install ScriptedDialogs, which answers
// from a script and records what was asked.

#include <QString>
#include <QStringList>

#include <exception>
#include <utility>

class QDialog;
class QWidget;

enum class MessageIcon { None, Information, Warning, Error, Question };

// Buttons of a message box; the answer is one of them, or Closed when the box was closed
// with its own close button or Esc without a cancel button.
enum class MessageButton { Ok, Cancel, Yes, No, Closed };

struct MessageRequest {
    QString text;
    QString caption; // empty: the application title
    MessageIcon icon = MessageIcon::None;
    QList<MessageButton> buttons{MessageButton::Ok};
    MessageButton escapeButton = MessageButton::Closed; // what Esc answers
};

struct FileRequest {
    QString caption;
    QString filter; // "Картинки|*.bmp;*.jpg|Все|*.*" as the program writes it
    QString defaultExtension;
    QString initialPath; // folder or file
};

class Dialogs {
public:
    virtual ~Dialogs() = default;

    virtual MessageButton message(const MessageRequest& request) = 0;

    // Opens a modal window and returns its result (QDialog::Accepted or Rejected, or the
    // value the window passed to done()). The window is hidden again afterwards, never deleted.
    virtual int runModal(QDialog* window) = 0;

    // File name chosen, or an empty string when cancelled.
    virtual QString openFile(const FileRequest& request) = 0;
    virtual QString saveFile(const FileRequest& request) = 0;

    // The shared forms of a message box.
    void warning(const QString& text, const QString& caption = "Внимание!");
    void error(const QString& text, const QString& caption = "Ошибка");
    void information(const QString& text, const QString& caption = "Внимание");
    void plain(const QString& text); // "OK" only, application title
    // "Подтверждение" with "&Да" and "&Нет"; Esc answers No, the close button Closed.
    MessageButton confirm(const QString& text);
    // The application-wide error box for failures no handler catches.
    void failure(const QString& text);
};

// The program's title: the caption of plain boxes and of boxes given no caption.
QString applicationTitle();

// The Dialogs the program and its windows use; set once at start (or by a test). Until one is
// set, a RealDialogs of its own is used.
Dialogs& dialogs();
void setDialogs(Dialogs* dialogs);

// While the program ends on a signal from the system, the real dialogs show nothing more: every
// box and modal window is answered at once as if the operator had closed it.
void setProgramEnding(bool ending);
bool programEnding();

// Runs an operator's command; a failure is shown in the application-wide error box and the
// command stops where it failed. True when the command ran to its end.
template <typename Command> bool guarded(Command&& command) {
    try {
        std::forward<Command>(command)();
        return true;
    } catch (const std::exception& e) {
        dialogs().failure(QString::fromUtf8(e.what()));
        return false;
    }
}
