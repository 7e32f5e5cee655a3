#pragma once

// The client-side filter of a dataset: comparisons of fields with literals joined by AND, OR
// and NOT, with parentheses, e.g. "(ID_PARENT = 17)" or "(NAME = 'Дуб') AND (PRICE > 100)".

#include <QString>
#include <QVariant>

#include <functional>
#include <memory>

class FilterExpression {
public:
    using FieldIndex = std::function<int(const QString& name)>;   // -1 when unknown
    using ValueAt = std::function<QVariant(int fieldIndex)>;

    virtual ~FilterExpression() = default;
    // Throws DatasetError with a message naming the problem.
    static std::unique_ptr<FilterExpression> parse(const QString& text, const FieldIndex& fieldIndex);
    virtual bool matches(const ValueAt& value) const = 0;
};
