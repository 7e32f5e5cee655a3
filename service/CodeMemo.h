#pragma once

// The text area of the SQL windows: fixed-pitch, dark blue on the tooltip background.

#include <QPlainTextEdit>

QPlainTextEdit* makeCodeMemo(QWidget* parent, const char* name, const QString& accessibleName);
