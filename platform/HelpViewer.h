#pragma once

#include <QString>

// Opens the help file in the desktop's default viewer. The viewer cannot be told a context
// number, so the file opens at its beginning. False when the file does not exist or no viewer
// could be started.
bool openHelp(const QString& file, int context);
