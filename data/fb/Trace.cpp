// The text of trace events as the SQL monitor shows them, and identifiers quoted for SQL text.

#include "data/fb/Connection.h"

#include <QDateTime>
#include <QHash>
#include <QLocale>

namespace fb {

namespace {

// Renders a parameter value for the trace. NULL or invalid shows as <NULL>, a blob as its byte
// size, strings in single quotes and byte arrays as x'hex'. Doubles use their shortest form, dates
// and times use day.month.year order, and anything else uses QVariant's own text.
QString valueText(const TraceParameter& p) {
    const QVariant& v = p.value;
    if (!v.isValid() || v.isNull()) return QStringLiteral("<NULL>");
    if (p.blob) {
        // A string blob is measured in UTF-8 bytes, the form slotFor sends, so "é" counts as 2.
        const qsizetype size = v.typeId() == QMetaType::QString ? v.toString().toUtf8().size()
                                                                : v.toByteArray().size();
        return QStringLiteral("<BLOB:%1>").arg(size);
    }
    switch (v.typeId()) {
    case QMetaType::QString:
        return QLatin1Char('\'') + v.toString() + QLatin1Char('\'');
    case QMetaType::QByteArray:
        return QStringLiteral("x'%1'").arg(QString::fromLatin1(v.toByteArray().toHex()));
    case QMetaType::Double:
    case QMetaType::Float:
        return QString::number(v.toDouble(), 'g', QLocale::FloatingPointShortest);
    case QMetaType::QDate:
        return v.toDate().toString(QStringLiteral("dd.MM.yyyy"));
    case QMetaType::QTime:
        return v.toTime().toString(QStringLiteral("hh:mm:ss"));
    case QMetaType::QDateTime:
        return v.toDateTime().toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"));
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    default:
        return v.toString();
    }
}

struct Token {
    enum Kind { Name, Operator, Mark, Other } kind = Other;
    QString text; // a name without its quotes or table prefix, upper case unless quoted
};

// The statement as names, comparison operators, parameter marks and the rest; strings and
// comments are skipped.
QList<Token> tokens(const QString& sql) {
    QList<Token> list;
    const qsizetype n = sql.size();
    auto isNameChar = [](QChar c) { return c.isLetterOrNumber() || c == '_' || c == '$'; };
    for (qsizetype i = 0; i < n;) {
        const QChar c = sql[i];
        if (c.isSpace()) {
            ++i;
        } else if (c == '-' && i + 1 < n && sql[i + 1] == '-') {
            while (i < n && sql[i] != '\n')
                ++i;
        } else if (c == '/' && i + 1 < n && sql[i + 1] == '*') {
            // An unterminated block comment swallows the rest of the text.
            const qsizetype end = sql.indexOf(QStringLiteral("*/"), i + 2);
            i = end < 0 ? n : end + 2;
        } else if (c == '\'') {
            // Inside a string, a doubled quote advances past both quotes and keeps scanning, so
            // 'it''s' becomes one Other token. The ++i after the loop steps over the closing
            // quote.
            for (++i; i < n; ++i)
                if (sql[i] == '\'' && !(i + 1 < n && sql[i + 1] == '\'' && ++i)) break;
            ++i;
            list << Token{Token::Other, {}};
        } else if (c == '"' || c.isLetter() || c == '_') {
            // A name, possibly qualified: only its last part counts.
            QString name;
            for (;;) {
                name.clear();
                // A quoted part keeps its case and turns a doubled quote into one quote.
                if (i < n && sql[i] == '"') {
                    for (++i; i < n; ++i) {
                        if (sql[i] == '"') {
                            if (i + 1 < n && sql[i + 1] == '"') {
                                name += '"';
                                ++i;
                            } else {
                                break;
                            }
                        } else {
                            name += sql[i];
                        }
                    }
                    ++i;
                } else {
                    while (i < n && isNameChar(sql[i]))
                        name += sql[i++];
                    // Unquoted parts are upper-cased, so col and COL compare equal.
                    name = name.toUpper();
                }
                // A dot followed by a letter or a quote starts the next part, and the loop
                // discards the earlier part: T."Col" gives Col, while T.* stops at T.
                if (i < n && sql[i] == '.' && i + 1 < n && (sql[i + 1] == '"' || sql[i + 1].isLetter()))
                    ++i;
                else
                    break;
            }
            list << Token{Token::Name, name};
        } else if (c == '?') {
            list << Token{Token::Mark, QStringLiteral("?")};
            ++i;
        } else if (QStringLiteral("<>=!").contains(c)) {
            QString op(c);
            ++i;
            if (i < n && QStringLiteral("<>=").contains(sql[i])) op += sql[i++];
            list << Token{Token::Operator, op};
        } else {
            // Digits and other symbols become one-character Other tokens, so 12 yields two tokens.
            list << Token{Token::Other, QString(c)};
            ++i;
        }
    }
    return list;
}

bool isWord(const Token& t, const char* word) {
    return t.kind == Token::Name && t.text == QLatin1String(word);
}

// The column a mark at index i is compared with: "COL = ?", "COL IS NOT DISTINCT FROM ?",
// "COL LIKE ?".
QString comparedColumn(const QList<Token>& list, qsizetype i) {
    // Walks backward from the mark past the operator or LIKE phrase, and the token before that
    // must be a name. "A.PRICE >= ?" gives PRICE, "NAME NOT LIKE ?" gives NAME and "ID IS NOT
    // DISTINCT FROM ?" gives ID. A mark on the left of an operator, or inside a function call,
    // gives an empty result.
    qsizetype j = i - 1;
    if (j >= 0 && list[j].kind == Token::Operator) {
        --j;
    } else if (j >= 0 && isWord(list[j], "LIKE")) {
        --j;
        if (j >= 0 && isWord(list[j], "NOT")) --j;
    } else if (j >= 2 && isWord(list[j], "FROM") && isWord(list[j - 1], "DISTINCT")) {
        j -= 2;
        if (isWord(list[j], "NOT")) --j;
        if (j < 0 || !isWord(list[j], "IS")) return {};
        --j;
    } else {
        return {};
    }
    if (j < 0 || list[j].kind != Token::Name) return {};
    return list[j].text;
}

} // namespace

QStringList parameterNames(const QString& sql, int count) {
    const QList<Token> list = tokens(sql);
    QStringList names;
    QList<qsizetype> marks;
    // Marks are collected by token index, so the k-th parameter is the k-th mark in the statement.
    for (qsizetype i = 0; i < list.size(); ++i)
        if (list[i].kind == Token::Mark) marks << i;

    // INSERT INTO T (A, B) VALUES (?, ?): each mark standing alone takes its column's name.
    QHash<qsizetype, QString> inserted;
    // Column names are the Name tokens inside the first parenthesis after INSERT, taken by
    // position.
    if (!list.isEmpty() && isWord(list[0], "INSERT")) {
        QStringList columns;
        qsizetype i = 0;
        while (i < list.size() && list[i].text != QLatin1String("(")) ++i;
        for (++i; i < list.size() && list[i].text != QLatin1String(")"); ++i)
            if (list[i].kind == Token::Name) columns << list[i].text;
        while (i < list.size() && !isWord(list[i], "VALUES")) ++i;
        // Items of the VALUES list are split at top-level commas, and depth becomes 1 on its
        // opening parenthesis. An item counts only when it is a single mark: for VALUES (?, ? +
        // 1), the first mark takes the first column and the second falls back to comparedColumn.
        if (i + 1 < list.size() && list[i + 1].text == QLatin1String("(")) {
            int depth = 0;
            int item = 0;
            qsizetype itemStart = i + 2;
            for (qsizetype j = i + 1; j < list.size(); ++j) {
                const QString& t = list[j].text;
                if (t == QLatin1String("(")) {
                    ++depth;
                } else if (t == QLatin1String(")") || (depth == 1 && t == QLatin1String(","))) {
                    if (depth == 1 && j == itemStart + 1 && list[itemStart].kind == Token::Mark &&
                        item < columns.size())
                        inserted.insert(itemStart, columns[item]);
                    if (t == QLatin1String(")") && --depth == 0) break;
                    ++item;
                    itemStart = j + 1;
                }
            }
        }
    }

    // count may differ from the number of marks. Any parameter whose name is not found gets P and
    // its 1-based position, e.g. P3.
    for (int k = 0; k < count; ++k) {
        QString name;
        if (k < marks.size()) {
            name = inserted.value(marks[k]);
            if (name.isEmpty()) name = comparedColumn(list, marks[k]);
        }
        names << (name.isEmpty() ? QStringLiteral("P%1").arg(k + 1) : name);
    }
    return names;
}

QString TraceParameter::text() const {
    // Formats the parameter as :NAME(type, direction) = value.
    return QStringLiteral(":%1(%2, %3) = %4").arg(name, type, direction, valueText(*this));
}

QString TraceEvent::toText() const {
    // The statement text comes first, then one line per parameter, then the error if there is one.
    QStringList lines{text};
    for (const TraceParameter& p : parameters)
        lines << p.text();
    if (!error.isEmpty()) lines << error;
    return lines.join(QLatin1Char('\n'));
}

QString quoteIdentifier(const QString& name) {
    // Wraps the name in double quotes and doubles any quote inside it: a"b becomes "a""b".
    return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QStringLiteral("\"\"")) +
           QLatin1Char('"');
}

} // namespace fb
