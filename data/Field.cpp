/*
 * A Field keeps one column's metadata and reaches its value only through its dataset's active
 * record: value() reads it there, and setValue() converts it with coerce() before writing it back.
 * Money fields store amounts as a whole count of ten-thousandths in a qlonglong variant, so every
 * reader and formatter turns that count into a Money first. Text flows two ways: displayText and
 * editText format the stored value, while setText parses operator input, stores it, and throws
 * DatasetError when it does not parse.
 */
#include "data/Field.h"

#include "data/Dataset.h"
#include "data/DisplayFormat.h"

#include <cmath>

Field::Field(Dataset* dataset, const QString& name, FieldKind kind, FieldType type, int size)
    : m_dataset(dataset), m_name(name), m_kind(kind), m_type(type), m_size(size) {}

bool Field::isNumeric() const {
    switch (m_type) {
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::LargeInt:
    case FieldType::Float:
    case FieldType::Money:
        return true;
    default:
        return false;
    }
}

int Field::displayWidth() const {
    if (m_displayWidth > 0) return m_displayWidth;
    switch (m_type) {
    // Text width is the declared size clamped to 1..40: size 0 gives 1 and size 100 gives 40. A
    // width set explicitly wins over all of these defaults.
    case FieldType::String: return std::max(1, std::min(m_size, 40));
    case FieldType::Date: return 10;
    case FieldType::SmallInt: return 6;
    case FieldType::Integer: return 11;
    default: return 12;
    }
}

QVariant Field::value() const { return m_dataset->activeValue(this); }

void Field::setValue(const QVariant& value) { m_dataset->setActiveValue(this, coerce(value)); }

bool Field::isNull() const {
    const QVariant v = value();
    return !v.isValid() || v.isNull();
}

int Field::asInteger() const {
    const QVariant v = value();
    // A double is rounded half away from zero by lround, so 2.5 gives 3, instead of being cut by
    // toInt.
    if (v.typeId() == QMetaType::Double) return int(std::lround(v.toDouble()));
    return v.toInt();
}

double Field::asFloat() const {
    if (m_type == FieldType::Money) return Money::fromUnits(value().toLongLong()).toDouble();
    return value().toDouble();
}

QString Field::asString() const {
    const QVariant v = value();
    if (!v.isValid() || v.isNull()) return QString("");
    if (m_type == FieldType::Date) return DisplayFormat::formatDate(v.toDate());
    // Units 12345 read as 1.2345 and print as "1.2345"; the 15-significant-digit form drops
    // trailing zeros.
    if (m_type == FieldType::Money) return QString::number(Money::fromUnits(v.toLongLong()).toDouble(), 'g', 15);
    if (m_type == FieldType::Float) return QString::number(v.toDouble(), 'g', 15);
    return v.toString();
}

Money Field::asMoney() const {
    if (m_type == FieldType::Money) return Money::fromUnits(value().toLongLong());
    return Money::fromVariant(value());
}

void Field::setAsMoney(Money money) {
    // Money fields get the unit count; other fields receive the amount as a double, which coerce
    // then converts to their own type.
    if (m_type == FieldType::Money) setValue(QVariant::fromValue<qlonglong>(money.units()));
    else setValue(money.toDouble());
}

QDate Field::asDate() const { return value().toDate(); }

QByteArray Field::asBytes() const { return value().toByteArray(); }

QVariant Field::coerce(const QVariant& v) const {
    if (!v.isValid() || v.isNull()) return QVariant();
    switch (m_type) {
    case FieldType::SmallInt:
    case FieldType::Integer: {
        if (v.typeId() == QMetaType::Double) return int(std::lround(v.toDouble()));
        return v.toInt();
    }
    case FieldType::LargeInt: return v.toLongLong();
    case FieldType::Float: return v.toDouble();
    case FieldType::Money:
        // A double is an amount and is rounded to units, so 12.5 gives 125000; any other type is
        // taken as a unit count already.
        if (v.typeId() == QMetaType::Double) return QVariant::fromValue<qlonglong>(Money::fromDouble(v.toDouble()).units());
        return v.toLongLong();
    case FieldType::String: {
        QString text = v.toString();
        // Only a positive size limits text; longer text is cut, not rejected.
        if (m_size > 0 && text.size() > m_size) text.truncate(m_size);
        return text;
    }
    case FieldType::Date: return v.toDate();
    case FieldType::DateTime: return v.toDateTime();
    case FieldType::Time: return v.toTime();
    case FieldType::Blob: return v.toByteArray();
    case FieldType::Boolean: return v.toBool();
    case FieldType::Unknown: return v;
    }
    return v;
}

QVariant Field::comparable(const QVariant& v) const {
    if (m_type != FieldType::Money || !v.isValid() || v.isNull()) return v;
    bool ok = false;
    QString text = v.toString().trimmed();
    // Both the no-break and the plain space are dropped and a comma becomes the point, so "1
    // 234,5" gives 1234.5 and then 12345000 units. Text that still does not parse is returned
    // unchanged.
    text.remove(DisplayFormat::ThousandsSeparator).remove(' ').replace(',', '.');
    const double amount = v.typeId() == QMetaType::QString ? text.toDouble(&ok) : v.toDouble(&ok);
    return ok ? QVariant::fromValue<qlonglong>(Money::fromDouble(amount).units()) : v;
}

QString Field::formatValue(const QVariant& v) const {
    if (!v.isValid() || v.isNull()) return QString();
    if (m_type == FieldType::Money)
        return DisplayFormat::formatNumber(Money::fromUnits(v.toLongLong()).toDouble(), m_displayFormat);
    // Blob content is never shown; a non-empty blob displays as a marker and an empty one as
    // nothing.
    if (m_type == FieldType::Blob) return v.toByteArray().isEmpty() ? QString() : QStringLiteral("(BLOB)");
    return DisplayFormat::formatValue(v, m_displayFormat);
}

QString Field::displayText() const { return formatValue(value()); }

QString Field::editText() const { return editTextOf(value()); }

QString Field::editTextOf(const QVariant& v) const {
    if (!v.isValid() || v.isNull()) return QString();
    if (isNumeric()) {
        // Commas and any negative section are removed, so ",0.00;(,0.00)" becomes "0.00" and
        // -1234.5 edits as "-1234.50", text that setText can read back.
        QString format = m_editFormat.isEmpty() ? m_displayFormat : m_editFormat;
        format.remove(',');
        const int semicolon = format.indexOf(';');
        if (semicolon >= 0) format.truncate(semicolon);
        const double number = m_type == FieldType::Money ? Money::fromUnits(v.toLongLong()).toDouble() : v.toDouble();
        return DisplayFormat::formatNumber(number, format);
    }
    return DisplayFormat::formatValue(v);
}

void Field::setText(const QString& text) {
    const QString t = text.trimmed();
    // Blank input clears any non-text field to NULL; a text field instead stores the input as
    // typed, spaces included.
    if (t.isEmpty() && m_type != FieldType::String) {
        setValue(QVariant());
        return;
    }
    bool ok = true;
    QVariant v;
    QString number = t;
    number.remove(DisplayFormat::ThousandsSeparator).remove(' ');
    switch (m_type) {
    case FieldType::SmallInt:
    case FieldType::Integer: {
        const int i = number.toInt(&ok);
        // The 16-bit range is checked here because coerce would otherwise store any int.
        if (ok && m_type == FieldType::SmallInt && (i < -32768 || i > 32767)) ok = false;
        v = i;
        break;
    }
    case FieldType::LargeInt: v = number.toLongLong(&ok); break;
    case FieldType::Float:
    // Either a point or a comma is accepted as the decimal mark; a money amount goes on as a
    // double, and coerce rounds it to units.
    case FieldType::Money: v = number.replace(',', '.').toDouble(&ok); break;
    case FieldType::Date: {
        const QDate d = DisplayFormat::parseDate(t);
        ok = d.isValid();
        v = d;
        break;
    }
    // Other types pass the untrimmed text to coerce, which converts it through QVariant.
    default: v = text; break;
    }
    // The message quotes the input as typed and names the field by its display label.
    if (!ok) throw DatasetError(QString("«%1» — неверное значение для поля «%2»").arg(text, displayLabel()));
    setValue(v);
}
