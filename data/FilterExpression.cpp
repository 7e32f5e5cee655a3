/*
 * Parses a filter text into a tree of comparison and logical nodes and evaluates it per record.
 * The recursive-descent Parser walks the text once with a single position, giving OR the lowest
 * precedence, then AND, then NOT and parentheses. Field names are resolved to indexes during
 * parsing, so evaluation never looks names up. Each Comparison asks the ValueAt callback for its
 * field's value and compares it with its literal through compareValues. Syntax errors throw
 * DatasetError with the 1-based position where parsing stopped.
 */
#include "data/FilterExpression.h"

#include "data/CompareValues.h"
#include "data/Dataset.h"

#include <QList>

#include <vector>

namespace {

enum class Op { Eq, Ne, Lt, Gt, Le, Ge };

class Comparison : public FilterExpression {
public:
    Comparison(int field, Op op, QVariant literal) : m_field(field), m_op(op), m_literal(std::move(literal)) {}
    bool matches(const ValueAt& valueAt) const override {
        // Only the sign of compareValues is used, so all six operators share one ordering,
        // including where it places NULL.
        const int c = compareValues(valueAt(m_field), m_literal);
        switch (m_op) {
        case Op::Eq: return c == 0;
        case Op::Ne: return c != 0;
        case Op::Lt: return c < 0;
        case Op::Gt: return c > 0;
        case Op::Le: return c <= 0;
        case Op::Ge: return c >= 0;
        }
        return false;
    }

private:
    int m_field;
    Op m_op;
    QVariant m_literal;
};

class Logical : public FilterExpression {
public:
    enum Kind { And, Or, Not };
    Logical(Kind kind, std::unique_ptr<FilterExpression> a, std::unique_ptr<FilterExpression> b = {})
        : m_kind(kind), m_a(std::move(a)), m_b(std::move(b)) {}
    bool matches(const ValueAt& value) const override {
        switch (m_kind) {
        // The second operand is evaluated only when needed; a Not node has no second operand.
        case And: return m_a->matches(value) && m_b->matches(value);
        case Or: return m_a->matches(value) || m_b->matches(value);
        case Not: return !m_a->matches(value);
        }
        return false;
    }

private:
    Kind m_kind;
    std::unique_ptr<FilterExpression> m_a, m_b;
};

class Parser {
public:
    // Both callbacks are held by reference, so the Parser must not outlive the caller's functions;
    // parse() uses it only as a temporary.
    Parser(const QString& text, const FilterExpression::FieldIndex& fieldIndex,
           const FilterExpression::LiteralFor& literalFor)
        : m_text(text), m_fieldIndex(fieldIndex), m_literalFor(literalFor) {}

    std::unique_ptr<FilterExpression> parse() {
        auto e = parseOr();
        skipSpace();
        // Text left over after a whole expression, such as a stray ")", is an error rather than
        // ignored.
        if (m_pos < m_text.size()) fail();
        return e;
    }

private:
    [[noreturn]] void fail() const {
        throw DatasetError(QString("Ошибка в условии фильтра «%1» (позиция %2)").arg(m_text).arg(m_pos + 1));
    }
    void skipSpace() {
        while (m_pos < m_text.size() && m_text[m_pos].isSpace()) ++m_pos;
    }
    bool keyword(const char* word) {
        skipSpace();
        const QString w = QString::fromLatin1(word);
        if (m_text.mid(m_pos, w.size()).compare(w, Qt::CaseInsensitive) != 0) return false;
        const int end = m_pos + w.size();
        // A keyword must end at a non-word character, so a field named ORDER is not read as OR
        // followed by DER.
        if (end < m_text.size() && (m_text[end].isLetterOrNumber() || m_text[end] == '_')) return false;
        m_pos = end;
        return true;
    }
    bool symbol(const QString& s) {
        skipSpace();
        if (!m_text.mid(m_pos).startsWith(s)) return false;
        m_pos += s.size();
        return true;
    }
    std::unique_ptr<FilterExpression> parseOr() {
        auto left = parseAnd();
        while (keyword("OR")) left = std::make_unique<Logical>(Logical::Or, std::move(left), parseAnd());
        return left;
    }
    std::unique_ptr<FilterExpression> parseAnd() {
        auto left = parseNot();
        while (keyword("AND")) left = std::make_unique<Logical>(Logical::And, std::move(left), parseNot());
        return left;
    }
    std::unique_ptr<FilterExpression> parseNot() {
        // NOT binds tighter than AND and may repeat, as in NOT NOT X.
        if (keyword("NOT")) return std::make_unique<Logical>(Logical::Not, parseNot());
        if (symbol("(")) {
            auto e = parseOr();
            if (!symbol(")")) fail();
            return e;
        }
        return parseComparison();
    }
    QString identifier() {
        skipSpace();
        // Double quotes allow names with any characters except a quote itself; there is no escape
        // inside them.
        if (m_pos < m_text.size() && m_text[m_pos] == '"') {
            const int end = m_text.indexOf('"', m_pos + 1);
            if (end < 0) fail();
            const QString name = m_text.mid(m_pos + 1, end - m_pos - 1);
            m_pos = end + 1;
            return name;
        }
        const int start = m_pos;
        while (m_pos < m_text.size() && (m_text[m_pos].isLetterOrNumber() || m_text[m_pos] == '_' || m_text[m_pos] == '$'))
            ++m_pos;
        if (start == m_pos) fail();
        return m_text.mid(start, m_pos - start);
    }
    QVariant literal() {
        skipSpace();
        if (m_pos >= m_text.size()) fail();
        if (m_text[m_pos] == '\'') {
            QString value;
            ++m_pos;
            for (;;) {
                if (m_pos >= m_text.size()) fail();
                if (m_text[m_pos] == '\'') {
                    // Two quotes in a row stand for one, so 'it''s' reads as it's.
                    if (m_pos + 1 < m_text.size() && m_text[m_pos + 1] == '\'') {
                        value += '\'';
                        m_pos += 2;
                        continue;
                    }
                    ++m_pos;
                    return value;
                }
                value += m_text[m_pos++];
            }
        }
        if (keyword("NULL")) return QVariant();
        const int start = m_pos;
        if (m_text[m_pos] == '-' || m_text[m_pos] == '+') ++m_pos;
        while (m_pos < m_text.size() && (m_text[m_pos].isDigit() || m_text[m_pos] == '.')) ++m_pos;
        const QString digits = m_text.mid(start, m_pos - start);
        bool ok = false;
        if (!digits.contains('.')) {
            const qlonglong whole = digits.toLongLong(&ok);
            if (ok) return whole;
        }
        const double number = digits.toDouble(&ok);
        if (!ok) fail();
        return number;
    }
    std::unique_ptr<FilterExpression> parseComparison() {
        const int at = m_pos;
        const QString name = identifier();
        const int index = m_fieldIndex(name);
        if (index < 0) {
            // The position is reset to the start of the name before the unknown field is reported.
            m_pos = at;
            throw DatasetError(QString("Поле «%1» не найдено").arg(name));
        }
        if (keyword("IS")) {
            const bool negated = keyword("NOT");
            if (!keyword("NULL")) fail();
            // IS [NOT] NULL compares with an invalid variant and skips LiteralFor, since there is
            // no amount to convert.
            return std::make_unique<Comparison>(index, negated ? Op::Ne : Op::Eq, QVariant());
        }
        // Two-character operators come first, so that "<=" is not taken as "<" followed by a
        // literal starting with "=".
        static const std::vector<std::pair<QString, Op>> ops = {
            {"<>", Op::Ne}, {"!=", Op::Ne}, {"<=", Op::Le}, {">=", Op::Ge},
            {"=", Op::Eq},  {"<", Op::Lt},  {">", Op::Gt}};
        for (const auto& [text, op] : ops) {
            if (!symbol(text)) continue;
            const QVariant value = literal();
            // LiteralFor, when given, converts the literal to the stored form, such as money
            // units, once at parse time.
            return std::make_unique<Comparison>(index, op, m_literalFor ? m_literalFor(index, value) : value);
        }
        // A field name followed by no operator is an error at the current position.
        fail();
    }

    QString m_text;
    const FilterExpression::FieldIndex& m_fieldIndex;
    const FilterExpression::LiteralFor& m_literalFor;
    int m_pos = 0;
};

} // namespace

std::unique_ptr<FilterExpression> FilterExpression::parse(const QString& text, const FieldIndex& fieldIndex,
                                                          const LiteralFor& literalFor) {
    return Parser(text, fieldIndex, literalFor).parse();
}
