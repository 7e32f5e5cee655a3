/*
 * `splitScript` walks the text one character at a time, skipping comments and quoted strings
 * whole, and cuts a statement wherever the current terminator appears. `Pending` remembers where
 * real code began. A cut statement that is a SET TERM only swaps the terminator for the rest of
 * the scan. `run()` executes each statement except isql client commands, and lets the handler
 * decide whether a failure ends the script. `scriptText` decodes the bytes as UTF-8 and falls back
 * to Windows-1251 when they are not valid UTF-8.
 */
#include "data/ScriptRunner.h"

#include "data/Windows1251.h"

#include <QRegularExpression>
#include <QStringDecoder>

namespace {

// A statement under construction: its text from the first character that is not blank or part
// of a comment, so that a statement of comments alone is dropped.
struct Pending {
    const QString& text;
    // -1 means no code yet in the current statement.
    qsizetype begin = -1;

    void markCode(qsizetype at) {
        if (begin < 0) begin = at;
    }

    QString take(qsizetype end) {
        // Only blanks or comments since the last cut give an empty statement, which `finish()`
        // drops; `begin` is reset either way.
        QString statement = begin < 0 ? QString() : text.mid(begin, end - begin).trimmed();
        begin = -1;
        return statement;
    }
};

// "SET TERM <new>" with the old terminator already cut off; returns the new terminator.
QString newTerminator(const QString& statement) {
    // Anchored to the whole statement: with terminator ";", "SET TERM ^ ;" arrives as "SET TERM ^"
    // and yields "^".
    static const QRegularExpression setTerm(QStringLiteral("^SET\\s+TERM\\s+(\\S+)$"),
                                            QRegularExpression::CaseInsensitiveOption);
    const auto match = setTerm.match(statement);
    return match.hasMatch() ? match.captured(1) : QString();
}

} // namespace

QStringList splitScript(const QString& text) {
    QStringList statements;
    QString terminator = QStringLiteral(";");
    Pending pending{text};

    auto finish = [&](qsizetype end) {
        const QString statement = pending.take(end);
        if (statement.isEmpty()) return;
        if (const QString term = newTerminator(statement); !term.isEmpty())
            terminator = term;
        else
            statements.append(statement);
    };

    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = text.at(i);
        // A line comment runs to the newline, or to the end of the text if there is none; comment
        // characters never mark code.
        if (c == QLatin1Char('-') && i + 1 < n && text.at(i + 1) == QLatin1Char('-')) {
            const qsizetype eol = text.indexOf(QLatin1Char('\n'), i);
            i = eol < 0 ? n : eol + 1;
            continue;
        }
        // An unclosed block comment swallows the rest of the script.
        if (c == QLatin1Char('/') && i + 1 < n && text.at(i + 1) == QLatin1Char('*')) {
            const qsizetype close = text.indexOf(QStringLiteral("*/"), i + 2);
            i = close < 0 ? n : close + 2;
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            // A doubled quote inside is an escaped quote: the scan simply reopens the string.
            pending.markCode(i);
            const qsizetype close = text.indexOf(c, i + 1);
            i = close < 0 ? n : close + 1;
            continue;
        }
        // The terminator may be several characters long; it is matched only outside strings and
        // comments.
        if (QStringView(text).mid(i, terminator.size()) == terminator) {
            finish(i);
            i += terminator.size();
            continue;
        }
        if (!c.isSpace()) pending.markCode(i);
        ++i;
    }
    // Keeps a final statement that has no terminator.
    finish(n);
    return statements;
}

bool ScriptRunner::isClientCommand(const QString& statement) {
    static const QRegularExpression command(
        QStringLiteral("^(COMMIT(\\s+WORK)?|SET\\s+(AUTODDL|NAMES|SQL\\s+DIALECT)(\\s.*)?)$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    // DotMatchesEverything lets a SET NAMES or SET AUTODDL argument span lines.
    return command.match(statement.trimmed()).hasMatch();
}

void ScriptRunner::run(fb::Connection& connection, const QString& script,
                       const ErrorHandler& onError, const Progress& progress) {
    const QStringList statements = splitScript(script);
    int done = 0;
    for (const QString& statement : statements) {
        if (!isClientCommand(statement)) {
            try {
                connection.execute(statement);
            } catch (const fb::Error& error) {
                // Without a handler, or when it returns false, the error ends the run and later
                // statements never execute.
                if (!onError || !onError(error, statement)) throw;
            }
        }
        // Skipped client commands count too, so `done` reaches `total` after the last statement.
        if (progress) progress(++done, int(statements.size()));
    }
}

QString scriptText(const QByteArray& bytes) {
    // Stateless decoding of the whole buffer, so `hasError()` reflects every byte.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(bytes);
    if (!utf8.hasError()) return text;
    return fromWindows1251(bytes);
}
