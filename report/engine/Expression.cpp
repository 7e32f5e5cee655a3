/*
 * Parses report expressions and bracketed text templates, and evaluates them. Parser builds a tree
 * of immutable ExpressionNode objects by recursive descent, with one method per grammar level, and
 * throws ReportError at the first fault. Expression keeps the root, and evaluateNode walks it,
 * taking fields, sums, counts, variables and registered functions from an EvalContext.
 * TextTemplate splits a text into literal parts and bracketed expressions with optional formats,
 * and amountInWords spells a sum in Russian roubles and kopecks.
 */
#include "report/engine/Expression.h"

#include "data/DisplayFormat.h"
#include "data/Money.h"

#include <QStringList>

#include <cmath>

namespace report {

// One node of a parsed expression; which members matter depends on op: constant for Constant, name
// and field for Field and Sum, name for Count, Variable and Call, left for Negate and Call, and
// left and right for the four arithmetic ops.
struct ExpressionNode {
    enum class Op {
        Constant,
        Field,
        Sum,
        Count,
        Variable,
        Call,
        Negate,
        Add,
        Subtract,
        Multiply,
        Divide
    };
    Op op = Op::Constant;
    QVariant constant;
    QString name; // dataset, variable or function
    QString field;
    // Children are shared and const, so copying an Expression shares the tree instead of
    // duplicating it.
    std::shared_ptr<const ExpressionNode> left, right;
};

namespace {

using Node = ExpressionNode;
using NodePtr = std::shared_ptr<const Node>;

class Parser {
public:
    explicit Parser(const QString& text) : m_text(text) {}

    // The whole text must be consumed: "1 2" parses "1" and then fails with "лишний текст".
    NodePtr parse() {
        NodePtr node = expression();
        skipSpaces();
        if (m_pos < m_text.size()) fail(QStringLiteral("лишний текст"));
        return node;
    }

private:
    // Left-associative: "8-3-2" builds (8-3)-2 and gives 3.
    NodePtr expression() {
        NodePtr node = term();
        for (;;) {
            if (take(u'+'))
                node = binary(Node::Op::Add, node, term());
            else if (take(u'-'))
                node = binary(Node::Op::Subtract, node, term());
            else
                return node;
        }
    }

    // Multiplication binds tighter because each term is built from factors: "2+3*4" gives 14.
    NodePtr term() {
        NodePtr node = factor();
        for (;;) {
            if (take(u'*'))
                node = binary(Node::Op::Multiply, node, factor());
            else if (take(u'/'))
                node = binary(Node::Op::Divide, node, factor());
            else
                return node;
        }
    }

    NodePtr factor() {
        skipSpaces();
        if (take(u'(')) {
            NodePtr node = expression();
            expect(u')');
            return node;
        }
        // The minus applies to one factor only, so "-2*3" is (-2)*3.
        if (take(u'-')) {
            auto node = std::make_shared<Node>();
            node->op = Node::Op::Negate;
            node->left = factor();
            return node;
        }
        if (m_pos < m_text.size() && m_text[m_pos] == u'\'') return text();
        // Only a digit starts a number, so ".5" reaches identifier(), finds no name and fails with
        // "ожидается значение".
        if (m_pos < m_text.size() && m_text[m_pos].isDigit()) return number();
        const QString name = identifier();
        if (name.isEmpty()) fail(QStringLiteral("ожидается значение"));
        auto node = std::make_shared<Node>();
        // Dataset and field names keep their case as written; variable and function names are
        // uppercased.
        if (take(u'.')) {
            node->op = Node::Op::Field;
            node->name = name;
            node->field = identifier();
            if (node->field.isEmpty()) fail(QStringLiteral("ожидается имя поля"));
            return node;
        }
        if (!take(u'(')) {
            node->op = Node::Op::Variable;
            node->name = name.toUpper();
            return node;
        }
        const QString function = name.toUpper();
        if (function == QLatin1String("SUM")) {
            node->op = Node::Op::Sum;
            node->name = identifier();
            // Both parts are required: "SUM(DS2)" and "SUM()" fail.
            if (!node->name.isEmpty() && take(u'.')) node->field = identifier();
            if (node->field.isEmpty()) fail(QStringLiteral("SUM ожидает набор данных и поле"));
        } else if (function == QLatin1String("COUNT")) {
            node->op = Node::Op::Count;
            node->name = identifier();
            if (node->name.isEmpty()) fail(QStringLiteral("COUNT ожидает набор данных"));
        } else {
            node->op = Node::Op::Call;
            node->name = function;
            // A registered function takes exactly one argument expression.
            node->left = expression();
        }
        expect(u')');
        return node;
    }

    // A doubled quote inside a text stands for one quote: 'it''s' gives it's.
    NodePtr text() {
        ++m_pos;
        QString value;
        for (;;) {
            if (m_pos >= m_text.size()) fail(QStringLiteral("нет закрывающей кавычки"));
            const QChar c = m_text[m_pos++];
            if (c == u'\'') {
                if (m_pos < m_text.size() && m_text[m_pos] == u'\'') {
                    value += c;
                    ++m_pos;
                    continue;
                }
                break;
            }
            value += c;
        }
        return constant(value);
    }

    // Reads digits and dots only, with no sign or exponent; "1.2.3" is taken whole and then fails
    // to convert.
    NodePtr number() {
        const qsizetype start = m_pos;
        while (m_pos < m_text.size() && (m_text[m_pos].isDigit() || m_text[m_pos] == u'.'))
            ++m_pos;
        bool ok = false;
        const double value = m_text.mid(start, m_pos - start).toDouble(&ok);
        if (!ok) fail(QStringLiteral("неверное число"));
        return constant(value);
    }

    // Returns an empty string, without failing, when no letter, digit or underscore follows; each
    // caller decides whether that is an error.
    QString identifier() {
        skipSpaces();
        const qsizetype start = m_pos;
        while (m_pos < m_text.size() && (m_text[m_pos].isLetterOrNumber() || m_text[m_pos] == u'_'))
            ++m_pos;
        return m_text.mid(start, m_pos - start);
    }

    static NodePtr constant(const QVariant& value) {
        auto node = std::make_shared<Node>();
        node->constant = value;
        return node;
    }

    static NodePtr binary(Node::Op op, NodePtr left, NodePtr right) {
        auto node = std::make_shared<Node>();
        node->op = op;
        node->left = std::move(left);
        node->right = std::move(right);
        return node;
    }

    void skipSpaces() {
        while (m_pos < m_text.size() && m_text[m_pos].isSpace())
            ++m_pos;
    }

    bool take(QChar c) {
        skipSpaces();
        if (m_pos < m_text.size() && m_text[m_pos] == c) {
            ++m_pos;
            return true;
        }
        return false;
    }

    void expect(QChar c) {
        if (!take(c)) fail(QStringLiteral("ожидается «%1»").arg(c));
    }

    // The message quotes the whole expression text, not the position of the fault.
    [[noreturn]] void fail(const QString& what) const {
        throw ReportError(QStringLiteral("Ошибка в выражении «%1»: %2").arg(m_text, what));
    }

    // A reference, so the text passed in must outlive the parser; Expression::parse passes its own
    // m_source.
    const QString& m_text;
    qsizetype m_pos = 0;
};

// Only these numeric types count; a text such as '5', a date or an empty value does not.
bool isNumber(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return true;
    default:
        return false;
    }
}

// So a text or empty operand counts as 0: '5'+1 gives 1.
double numberOf(const QVariant& value) {
    return isNumber(value) ? value.toDouble() : 0.0;
}

QVariant evaluateNode(const Node& node, const EvalContext& context) {
    switch (node.op) {
    case Node::Op::Constant:
        return node.constant;
    case Node::Op::Field:
        return context.field(node.name, node.field);
    case Node::Op::Sum:
        return context.sum(node.name, node.field);
    case Node::Op::Count:
        return context.count(node.name);
    case Node::Op::Variable:
        return context.variable(node.name);
    case Node::Op::Call: {
        const QVariant argument = evaluateNode(*node.left, context);
        // WORDS is handled here before the context is asked, so a function registered under that
        // name is never called.
        if (node.name == QLatin1String("WORDS")) return amountInWords(numberOf(argument));
        return context.call(node.name, argument);
    }
    case Node::Op::Negate:
        return -numberOf(evaluateNode(*node.left, context));
    case Node::Op::Add:
    case Node::Op::Subtract:
    case Node::Op::Multiply:
    case Node::Op::Divide: {
        const double a = numberOf(evaluateNode(*node.left, context));
        const double b = numberOf(evaluateNode(*node.right, context));
        switch (node.op) {
        case Node::Op::Add:
            return a + b;
        case Node::Op::Subtract:
            return a - b;
        case Node::Op::Multiply:
            return a * b;
        default:
            // Division by zero yields an empty value rather than infinity; in a further sum that
            // value counts as 0.
            return b == 0 ? QVariant() : QVariant(a / b);
        }
    }
    }
    return {};
}

// Russian words for 0..999 of one group; feminine for thousands.
QString groupInWords(int n, bool feminine) {
    // Example: 342 gives "триста сорок два"; 12 takes ones[12], "двенадцать", since ones covers 0
    // to 19; 0 gives an empty string.
    static const char* const hundreds[] = {"",          "сто",      "двести",   "триста",
                                           "четыреста", "пятьсот",  "шестьсот", "семьсот",
                                           "восемьсот", "девятьсот"};
    static const char* const tens[] = {
        "",          "",           "двадцать",  "тридцать",    "сорок",
        "пятьдесят", "шестьдесят", "семьдесят", "восемьдесят", "девяносто"};
    static const char* const ones[] = {
        "",           "один",        "два",        "три",          "четыре",
        "пять",       "шесть",       "семь",       "восемь",       "девять",
        "десять",     "одиннадцать", "двенадцать", "тринадцать",   "четырнадцать",
        "пятнадцать", "шестнадцать", "семнадцать", "восемнадцать", "девятнадцать"};
    QStringList words;
    if (n / 100) words << QString::fromUtf8(hundreds[n / 100]);
    const int rest = n % 100;
    if (rest >= 20) {
        words << QString::fromUtf8(tens[rest / 10]);
        if (rest % 10) words << QString::fromUtf8(ones[rest % 10]);
    } else if (rest > 0) {
        words << QString::fromUtf8(ones[rest]);
    }
    // Only the last word changes, so 2 in the thousands group gives "две" while 12 keeps
    // "двенадцать".
    if (feminine && !words.isEmpty()) {
        if (words.last() == QStringLiteral("один"))
            words.last() = QStringLiteral("одна");
        else if (words.last() == QStringLiteral("два"))
            words.last() = QStringLiteral("две");
    }
    return words.join(u' ');
}

// The Russian plural form for a count: 1 рубль, 2 рубля, 5 рублей.
QString plural(qint64 n, const char* one, const char* few, const char* many) {
    // When the last two digits are 11 to 14, the many form is used: 11 рублей, 21 рубль, 22 рубля,
    // 25 рублей.
    const qint64 rest100 = n % 100, rest10 = n % 10;
    if (rest100 >= 11 && rest100 <= 14) return QString::fromUtf8(many);
    if (rest10 == 1) return QString::fromUtf8(one);
    if (rest10 >= 2 && rest10 <= 4) return QString::fromUtf8(few);
    return QString::fromUtf8(many);
}

} // namespace

Expression Expression::parse(const QString& text) {
    Expression e;
    // Surrounding spaces are dropped; an empty text makes an expression with no tree, which
    // evaluates to an empty value that isTrue() reads as false.
    e.m_source = text.trimmed();
    if (!e.m_source.isEmpty()) e.m_root = Parser(e.m_source).parse();
    return e;
}

QVariant Expression::evaluate(const EvalContext& context) const {
    return m_root ? evaluateNode(*m_root, context) : QVariant();
}

bool Expression::isTrue(const EvalContext& context) const {
    const QVariant value = evaluate(context);
    if (!value.isValid() || value.isNull()) return false;
    if (isNumber(value)) return value.toDouble() != 0;
    return !value.toString().isEmpty();
}

// Example: "Заказ № [DS1.NUMBERS]" gives the literal "Заказ № " and one expression part. Brackets
// cannot be escaped: a "[" with no later "]" throws, a lone "]" stays literal, and "[]" yields a
// part with no expression that expands to nothing.
TextTemplate TextTemplate::parse(const QString& text, const QString& format) {
    TextTemplate t;
    qsizetype pos = 0;
    while (pos < text.size()) {
        const qsizetype open = text.indexOf(u'[', pos);
        if (open < 0) {
            t.m_parts.push_back({text.mid(pos), {}, {}});
            break;
        }
        if (open > pos) t.m_parts.push_back({text.mid(pos, open - pos), {}, {}});
        const qsizetype close = text.indexOf(u']', open);
        if (close < 0)
            throw ReportError(
                QStringLiteral("Ошибка в тексте «%1»: нет закрывающей скобки").arg(text));
        const QString inner = text.mid(open + 1, close - open - 1);
        const qsizetype bar = inner.indexOf(u'|');
        Part part;
        part.expression = Expression::parse(bar < 0 ? inner : inner.left(bar));
        // The text after the first bar is the format, so "[DS2.SUM1|,0.00]" uses ",0.00" instead
        // of the object's format.
        part.format = bar < 0 ? format : inner.mid(bar + 1);
        t.m_parts.push_back(std::move(part));
        pos = close + 1;
    }
    return t;
}

QString TextTemplate::expand(const EvalContext& context, QVariant* number) const {
    if (number) *number = QVariant();
    QString result;
    for (const Part& part : m_parts) {
        if (part.expression.isEmpty()) {
            result += part.literal;
            continue;
        }
        const QVariant value = part.expression.evaluate(context);
        // Only a template that is exactly one bracketed expression reports its number; "[X] руб."
        // has two parts and leaves *number empty.
        if (number && m_parts.size() == 1 && isNumber(value)) *number = value.toDouble();
        result += formatReportValue(value, part.format);
    }
    return result;
}

QString formatReportValue(const QVariant& value, const QString& format) {
    // A date format writes months as "mm", as in "dd.mm.yyyy", and here becomes Qt's "dd.MM.yyyy";
    // every other value, and a date without a format, goes to DisplayFormat.
    if (value.typeId() == QMetaType::QDate && !format.isEmpty()) {
        QString qtFormat = format;
        qtFormat.replace(QLatin1String("mm"), QLatin1String("MM"));
        return value.toDate().toString(qtFormat);
    }
    return DisplayFormat::formatValue(value, format);
}

QString amountInWords(double amount) {
    const Money money = Money::fromDouble(std::fabs(amount));
    // cents counts hundredths of a rouble in the absolute amount, rounded half up from the Money
    // units; roubles is its quotient by 100 and kopecks its remainder.
    const qint64 cents = (money.units() + 50) / 100;
    const qint64 roubles = cents / 100;
    const int kopecks = int(cents % 100);

    QStringList words;
    static const struct {
        qint64 scale;
        bool feminine;
        const char *one, *few, *many;
    } groups[] = {{1000000000, false, "миллиард", "миллиарда", "миллиардов"},
                  {1000000, false, "миллион", "миллиона", "миллионов"},
                  {1000, true, "тысяча", "тысячи", "тысяч"}};
    qint64 rest = roubles;
    // Each group takes three digits and drops them from rest: for 39779 the billions and millions
    // give 0 and are skipped, the thousands give 39 ("тридцать девять тысяч"), and rest becomes
    // 779.
    for (const auto& g : groups) {
        const int n = int(rest / g.scale % 1000);
        if (n) words << groupInWords(n, g.feminine) << plural(n, g.one, g.few, g.many);
        rest %= g.scale;
    }
    if (rest) words << groupInWords(int(rest), false);
    // Zero roubles still get a word, so 0.4 gives "Ноль рублей 40 копеек".
    if (roubles == 0) words << QStringLiteral("ноль");
    words << plural(roubles, "рубль", "рубля", "рублей");
    QString text = words.join(u' ');
    // The sign is added before capitalising, so a negative amount starts with "Минус".
    if (amount < 0) text.prepend(QStringLiteral("минус "));
    text[0] = text[0].toUpper();
    // Kopecks always show two digits: 5 kopecks gives "05 копеек".
    return text + QStringLiteral(" %1 %2")
                      .arg(kopecks, 2, 10, QLatin1Char('0'))
                      .arg(plural(kopecks, "копейка", "копейки", "копеек"));
}

} // namespace report
