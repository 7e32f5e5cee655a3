#pragma once

// SQL scripts as isql writes them: statements end with the current terminator, which
// SET TERM changes, and the few isql commands a script may carry are understood.

#include "data/fb/Connection.h"

#include <QString>
#include <QStringList>

#include <functional>

// The statements of a script, each trimmed and without its terminator. SET TERM changes the
// terminator and is not returned; a terminator inside a quoted string, a quoted identifier or a
// comment does not end a statement; empty statements are dropped; a last statement without a
// terminator is kept.
QStringList splitScript(const QString& text);

// The text of a script file: UTF-8 when the bytes are valid UTF-8 (a byte-order mark is
// dropped), otherwise Windows-1251, the database's own character set, in which scripts written
// on the old system arrive.
QString scriptText(const QByteArray& bytes);

class ScriptRunner {
public:
    // Called for a failing statement; returns true to go on with the next one.
    using ErrorHandler = std::function<bool(const fb::Error& error, const QString& statement)>;
    // Told after each statement: how many of the script's statements have run, of how many.
    using Progress = std::function<void(int done, int total)>;

    // Runs every statement of script through connection.execute(), each committed on its own.
    // COMMIT, SET AUTODDL, SET NAMES and SET SQL DIALECT are accepted and need no action.
    // A failure the handler does not accept (or any failure without a handler) is rethrown.
    void run(fb::Connection& connection, const QString& script, const ErrorHandler& onError,
             const Progress& progress = {});

    // True for the isql commands that run() accepts and skips.
    static bool isClientCommand(const QString& statement);
};
