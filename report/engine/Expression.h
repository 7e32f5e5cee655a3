#pragma once

// Expressions inside a template's texts, and texts with expressions in square brackets.
//
//   expression := term { ("+" | "-") term }
//   term       := factor { ("*" | "/") factor }
//   factor     := number | 'text' | DATASET.FIELD | NAME | NAME "(" expression ")"
//               | "(" expression ")" | "-" factor
//
// NAME alone is a variable: PAGE (this page's number), PAGES (the number of pages), LINE (the
// number of the current detail row, from 1). Functions: SUM(DATASET.FIELD) (the field over
// every row of the dataset, read as money, so the sum is exact), COUNT(DATASET) (its rows),
// WORDS(amount) (the amount in Russian words of roubles and kopecks), and any function the
// report registers (Report::setFunction). An empty value counts as 0 in arithmetic.

#include <QString>
#include <QVariant>

#include <memory>
#include <stdexcept>
#include <vector>

namespace report {

class ReportError : public std::runtime_error {
public:
    explicit ReportError(const QString& text)
        : std::runtime_error(text.toStdString()), m_text(text) {}
    const QString& text() const { return m_text; }

private:
    QString m_text;
};

// What an expression can see while the report is being prepared.
class EvalContext {
public:
    virtual ~EvalContext() = default;
    virtual QVariant field(const QString& dataset, const QString& field) const = 0;
    virtual QVariant sum(const QString& dataset, const QString& field) const = 0;
    virtual int count(const QString& dataset) const = 0;
    virtual QVariant variable(const QString& name) const = 0;
    virtual QVariant call(const QString& function, const QVariant& argument) const = 0;
};

struct ExpressionNode;

class Expression {
public:
    Expression() = default;
    // Throws ReportError naming the fault when the text is no expression.
    static Expression parse(const QString& text);

    bool isEmpty() const { return !m_root; }
    const QString& source() const { return m_source; }
    QVariant evaluate(const EvalContext& context) const;
    // True when the value counts as "yes": neither empty, nor zero, nor an empty text.
    bool isTrue(const EvalContext& context) const;

private:
    QString m_source;
    std::shared_ptr<const ExpressionNode> m_root;
};

// A text with expressions in square brackets: "Заказ № [DS1.NUMBERS]". An expression may
// carry its own display format after a bar: "[DS2.SUM1|,0.00]"; without one, the text
// object's format applies.
class TextTemplate {
public:
    TextTemplate() = default;
    static TextTemplate parse(const QString& text, const QString& format = {});

    // The text with every expression replaced by its formatted value. When the whole text is
    // one expression with a number value, that number is put in *number.
    QString expand(const EvalContext& context, QVariant* number = nullptr) const;

private:
    struct Part {
        QString literal;
        Expression expression;
        QString format;
    };
    std::vector<Part> m_parts;
};

// A value as a report shows it with a display format (",0.00", "0.000", "dd.mm.yyyy").
QString formatReportValue(const QVariant& value, const QString& format);

// 39779.5 -> "Тридцать девять тысяч семьсот семьдесят девять рублей 50 копеек".
QString amountInWords(double amount);

} // namespace report
