#pragma once

// The client-side filter of a dataset: comparisons of fields with literals joined by AND, OR
// and NOT, with parentheses, e.g. "(ID_PARENT = 17)" or "(NAME = 'Дуб') AND (PRICE > 100)".
// Values compare as compareValues() orders them (as locate and sorting do): NULL is less than
// every value, so "F = NULL" and "F IS NULL" find the empty ones and "F < 5" finds them too.

#include <QString>
#include <QVariant>

#include <functional>
#include <memory>

class FilterExpression {
public:
    using FieldIndex = std::function<int(const QString& name)>;   // -1 when unknown
    using ValueAt = std::function<QVariant(int fieldIndex)>;
    // The literal as the field stores it, where that differs (amounts of money fields).
    using LiteralFor = std::function<QVariant(int fieldIndex, const QVariant& literal)>;

    virtual ~FilterExpression() = default;
    // Throws DatasetError with a message naming the problem.
    static std::unique_ptr<FilterExpression> parse(const QString& text, const FieldIndex& fieldIndex,
                                                   const LiteralFor& literalFor = {});
    virtual bool matches(const ValueAt& value) const = 0;
};
