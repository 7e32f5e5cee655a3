#pragma once

#include <QChar>
#include <QString>

// Asks for a text in a small modal dialog built at run time and sized from the dialog font:
// the password prompt, and with a null maskChar the program's plain text prompt. Every typed
// character shows as maskChar (a null maskChar shows the text itself). "OK" stores the edited
// text into value and returns true; "Отмена", Esc or closing the dialog return false and leave
// value as it was.
//
// Object names: dialog "PasswordPrompt", label "L_Prompt", edit "E_Value", buttons "B_Ok" and
// "B_Cancel".
bool PasswordPrompt(const QString& caption, const QString& prompt, QString& value, QChar maskChar);
