/*
 * Implements one total order over field values by sorting each QVariant into a kind and choosing a
 * comparison by the pair of kinds. Nulls come first, pairs of the same family (text, numbers,
 * dates with date-times, times, bytes) compare natively, and a value against text first tries to
 * read the text as that value's kind. Any other pair falls back to comparing the values as they
 * are displayed. Every result is brought to -1, 0 or 1.
 */
#include "data/CompareValues.h"

#include "data/DisplayFormat.h"
#include "data/fb/Connection.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <cmath>
#include <optional>

namespace {

enum class Kind { Null, Integer, Real, Text, Date, DateTime, Time, Bytes, Other };

Kind kindOf(const QVariant& v) {
    if (isNullValue(v)) return Kind::Null;
    // Checked before the switch so that every integer meta type the gateway knows, 64-bit ones
    // included, counts as an integer.
    if (fb::isIntegerMetaType(v.typeId())) return Kind::Integer;
    switch (v.typeId()) {
    case QMetaType::Bool: return Kind::Integer;
    case QMetaType::Double:
    case QMetaType::Float: return Kind::Real;
    case QMetaType::QString:
    case QMetaType::QChar: return Kind::Text;
    case QMetaType::QDate: return Kind::Date;
    case QMetaType::QDateTime: return Kind::DateTime;
    case QMetaType::QTime: return Kind::Time;
    case QMetaType::QByteArray: return Kind::Bytes;
    default: return Kind::Other;
    }
}

// Uses only operator<, so it serves any ordered type; two values are equal when neither is less.
template <typename T> int order(const T& x, const T& y) { return x < y ? -1 : (y < x ? 1 : 0); }

bool isNumber(Kind k) { return k == Kind::Integer || k == Kind::Real; }
bool isMoment(Kind k) { return k == Kind::Date || k == Kind::DateTime; }

int compareNumbers(const QVariant& a, Kind ka, const QVariant& b, Kind kb) {
    // Two integers compare as 64-bit values directly, with no rounding through a floating type.
    if (ka == Kind::Integer && kb == Kind::Integer) return order(a.toLongLong(), b.toLongLong());
    // long double holds every 64-bit integer exactly.
    const auto value = [](const QVariant& v, Kind k) {
        return k == Kind::Integer ? static_cast<long double>(v.toLongLong()) : static_cast<long double>(v.toDouble());
    };
    return order(value(a, ka), value(b, kb));
}

std::optional<QVariant> numberFromText(const QString& text) {
    QString t = text.trimmed();
    // Example: "1 500,5" loses its space and has the comma turned into a point, giving "1500.5",
    // which is not a whole number and so becomes the double 1500.5.
    t.remove(DisplayFormat::ThousandsSeparator).remove(' ');
    t.replace(',', '.');
    bool ok = false;
    const qlonglong whole = t.toLongLong(&ok);
    // A whole number is tried first so that "42" stays an integer and compares exactly with
    // integer fields.
    if (ok) return QVariant(whole);
    const double real = t.toDouble(&ok);
    // Non-finite results are rejected, so such text falls back to comparing as text.
    if (ok && std::isfinite(real)) return QVariant(real);
    return std::nullopt;
}

std::optional<QDateTime> momentFromText(const QString& text) {
    QDate date = DisplayFormat::parseDate(text);
    if (!date.isValid()) date = QDate::fromString(text.trimmed(), Qt::ISODate);
    // A plain date becomes its day's midnight, the same rule momentOf applies to date fields, so a
    // date typed as text equals a date field of that day.
    if (date.isValid()) return QDateTime(date, QTime(0, 0));
    const QDateTime moment = QDateTime::fromString(text.trimmed(), Qt::ISODate);
    if (moment.isValid()) return moment;
    return std::nullopt;
}

QDateTime momentOf(const QVariant& v, Kind k) {
    return k == Kind::Date ? QDateTime(v.toDate(), QTime(0, 0)) : v.toDateTime();
}

int compareTexts(const QString& a, const QString& b, Qt::CaseSensitivity cs) {
    const int c = QString::compare(a, b, cs);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// A value compared with text: the text read as a value of the same kind when it is one.
int compareWithText(const QVariant& v, Kind k, const QString& text, Qt::CaseSensitivity cs) {
    if (isNumber(k)) {
        if (const auto number = numberFromText(text)) return compareNumbers(v, k, *number, kindOf(*number));
    } else if (isMoment(k)) {
        if (const auto moment = momentFromText(text)) return order(momentOf(v, k), *moment);
    }
    // Text that does not read as the value's kind, and values of any other kind, compare by their
    // displayed form.
    return compareTexts(DisplayFormat::formatValue(v), text, cs);
}

} // namespace

bool isNullValue(const QVariant& value) { return !value.isValid() || value.isNull(); }

int compareValues(const QVariant& a, const QVariant& b, Qt::CaseSensitivity cs) {
    const Kind ka = kindOf(a), kb = kindOf(b);
    // Two nulls are equal; a null is below any non-null value.
    if (ka == Kind::Null || kb == Kind::Null) return ka == kb ? 0 : (ka == Kind::Null ? -1 : 1);
    if (ka == Kind::Text && kb == Kind::Text) return compareTexts(a.toString(), b.toString(), cs);
    if (isNumber(ka) && isNumber(kb)) return compareNumbers(a, ka, b, kb);
    if (isMoment(ka) && isMoment(kb)) return order(momentOf(a, ka), momentOf(b, kb));
    if (ka == Kind::Time && kb == Kind::Time) return order(a.toTime(), b.toTime());
    if (ka == Kind::Bytes && kb == Kind::Bytes) {
        const int c = a.toByteArray().compare(b.toByteArray());
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    if (kb == Kind::Text) return compareWithText(a, ka, b.toString(), cs);
    // The text case is written once; swapping the arguments and negating the result keeps the
    // order antisymmetric.
    if (ka == Kind::Text) return -compareWithText(b, kb, a.toString(), cs);
    // Mixed kinds with no rule of their own, such as a time against a number, compare as displayed
    // text.
    return compareTexts(DisplayFormat::formatValue(a), DisplayFormat::formatValue(b), cs);
}
