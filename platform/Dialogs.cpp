/*
 * Gives the program one message-box service. dialogs() returns the implementation installed by
 * setDialogs; while none is installed, it returns a RealDialogs made on first use. Each helper of
 * Dialogs sends its text through message with a fixed icon or caption. A separate flag, set and
 * read here only, records whether the program is ending.
 */
#include "platform/Dialogs.h"

#include "platform/RealDialogs.h"

namespace {

Dialogs* installedDialogs = nullptr;
bool ending = false;

} // namespace

QString applicationTitle() {
    return QStringLiteral("Вантор");
}

void Dialogs::warning(const QString& text, const QString& caption) {
    message({text, caption, MessageIcon::Warning});
}

void Dialogs::error(const QString& text, const QString& caption) {
    message({text, caption, MessageIcon::Error});
}

void Dialogs::information(const QString& text, const QString& caption) {
    message({text, caption, MessageIcon::Information});
}

void Dialogs::plain(const QString& text) {
    message({text, applicationTitle()});
}

MessageButton Dialogs::confirm(const QString& text) {
    // Offers Yes and No, with No as the default button.
    return message({text,
                    QStringLiteral("Подтверждение"),
                    MessageIcon::Question,
                    {MessageButton::Yes, MessageButton::No},
                    MessageButton::No});
}

void Dialogs::failure(const QString& text) {
    error(text, QStringLiteral("Ошибка"));
}

Dialogs& dialogs() {
    if (!installedDialogs) {
        // The function-local static is built only on the first call made while nothing is
        // installed, and it lives to the program's end.
        static RealDialogs fallback;
        return fallback;
    }
    return *installedDialogs;
}

void setDialogs(Dialogs* dialogs) {
    // The pointer is stored without ownership, so the object must outlive its use; passing nullptr
    // returns dialogs() to the fallback.
    installedDialogs = dialogs;
}

void setProgramEnding(bool value) {
    ending = value;
}

bool programEnding() {
    return ending;
}
