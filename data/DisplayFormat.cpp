#include "data/DisplayFormat.h"

#include <QDateTime>
#include <QRegularExpression>

#include <cmath>

namespace DisplayFormat {

namespace {

struct Section {
    QString prefix;
    QString suffix;
    bool grouped = false;
    int decimals = 0;
};

Section parseSection(const QString& text) {
    Section s;
    int i = 0;
    while (i < text.size() && text[i] != '0' && text[i] != '#' && text[i] != ',' && text[i] != '.')
        s.prefix += text[i++];
    bool afterPoint = false;
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == ',') s.grouped = true;
        else if (c == '.') afterPoint = true;
        else if (c == '0' || c == '#') {
            if (afterPoint) ++s.decimals;
        } else break;
    }
    s.suffix = text.mid(i);
    return s;
}

QString groupThousands(const QString& digits) {
    QString out;
    const int n = digits.size();
    out.reserve(n + n / 3);
    for (int i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0) out += ThousandsSeparator;
        out += digits[i];
    }
    return out;
}

} // namespace

QString formatNumber(double value, const QString& format) {
    if (format.isEmpty()) {
        QString text = QString::number(value, 'g', 15);
        return text;
    }
    const int semicolon = format.indexOf(';');
    const Section positive = parseSection(semicolon < 0 ? format : format.left(semicolon));
    const bool negativeSection = semicolon >= 0 && value < 0;
    const Section s = negativeSection ? parseSection(format.mid(semicolon + 1)) : positive;

    QString number = QString::number(std::fabs(value), 'f', s.decimals);
    const bool isZero = number.count(QRegularExpression("[1-9]")) == 0;
    QString whole = number.section('.', 0, 0);
    const QString fraction = number.section('.', 1);
    if (s.grouped) whole = groupThousands(whole);
    QString text = whole;
    if (s.decimals > 0) text += '.' + fraction;
    if (!negativeSection && value < 0 && !isZero) text.prepend('-');
    return s.prefix + text + s.suffix;
}

QString formatDate(const QDate& date) { return date.isValid() ? date.toString(DateFormat) : QString(); }

QDate parseDate(const QString& text) { return QDate::fromString(text.trimmed(), DateFormat); }

QString formatValue(const QVariant& value, const QString& format) {
    if (!value.isValid() || value.isNull()) return {};
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return formatNumber(value.toDouble(), format);
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Short:
        return format.isEmpty() ? value.toString() : formatNumber(value.toDouble(), format);
    case QMetaType::QDate:
        return formatDate(value.toDate());
    case QMetaType::QDateTime:
        return value.toDateTime().toString(DateFormat + " hh:mm:ss");
    case QMetaType::QByteArray:
        return QString();
    default:
        return value.toString();
    }
}

} // namespace DisplayFormat
