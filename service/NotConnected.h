#pragma once

#include <QString>

// What the service windows and commands that need the database say while there is no
// connection (the table editor is reachable from the configuration window after a failed start).
inline QString notConnectedText() {
    return QStringLiteral("Нет подключения к базе данных.");
}
