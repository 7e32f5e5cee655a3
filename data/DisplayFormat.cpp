/*
 * Turns numbers, dates and field values into display text. formatNumber reads a format string
 * through a per-thread cache into a positive section and an optional negative Section (prefix,
 * grouping flag, decimal count, suffix). It renders the absolute value with that many decimals,
 * then assembles prefix, sign, grouped whole part, fraction and suffix. formatValue picks
 * formatNumber, formatDate or a plain conversion from the variant's type.
 */
#include "data/DisplayFormat.h"

#include <QDateTime>
#include <QHash>

#include <cmath>

namespace DisplayFormat {

namespace {

// One side of a format: the text before the first placeholder, the text after the placeholders,
// whether a comma appeared among them, and how many placeholders follow the point.
struct Section {
    QString prefix;
    QString suffix;
    bool grouped = false;
    int decimals = 0;
};

// Example: "(,0.00)" gives prefix "(", grouped, 2 decimals and suffix ")". The placeholder scan
// stops at the first other character, and everything from there on is the suffix.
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
            // Placeholders before the point only mark where digits go; they never limit or pad the
            // whole part.
            if (afterPoint) ++s.decimals;
        } else break;
    }
    s.suffix = text.mid(i);
    return s;
}

// A format read once: its positive section and, after a ";", the one for negative values.
struct ParsedFormat {
    Section positive;
    Section negative;
    bool hasNegative = false;
};

// Grids format the same few formats for every cell they draw, so each format is parsed once
// per thread; a program has a handful of them.
const ParsedFormat& parsedFormat(const QString& format) {
    // The hash is cleared rather than trimmed once it holds 64 formats. An insertion or a clear
    // can move or drop entries, so callers use the returned reference before the next lookup on
    // the same thread.
    thread_local QHash<QString, ParsedFormat> cache;
    if (const auto it = cache.constFind(format); it != cache.constEnd()) return *it;
    if (cache.size() >= 64) cache.clear();
    ParsedFormat parsed;
    const int semicolon = format.indexOf(';');
    parsed.hasNegative = semicolon >= 0;
    parsed.positive = parseSection(semicolon < 0 ? format : format.left(semicolon));
    if (parsed.hasNegative) parsed.negative = parseSection(format.mid(semicolon + 1));
    return *cache.insert(format, parsed);
}

QString groupThousands(QStringView digits) {
    QString out;
    const qsizetype n = digits.size();
    out.reserve(n + n / 3);
    for (qsizetype i = 0; i < n; ++i) {
        // A separator goes before each digit whose remaining count is a multiple of three: for
        // "1234567" (n = 7) that is before index 1 and index 4, giving 1 234 567 with no-break
        // spaces.
        if (i > 0 && (n - i) % 3 == 0) out += ThousandsSeparator;
        out += digits[i];
    }
    return out;
}

bool hasNonZeroDigit(const QString& number) {
    for (const QChar c : number)
        if (c >= u'1' && c <= u'9') return true;
    return false;
}

} // namespace

QString formatNumber(double value, const QString& format) {
    if (format.isEmpty()) {
        QString text = QString::number(value, 'g', 15);
        return text;
    }
    const ParsedFormat& parsed = parsedFormat(format);
    // A value below zero takes the second section only when the format has one; that section
    // supplies its own marks, so no minus sign is written for it.
    const bool negativeSection = parsed.hasNegative && value < 0;
    const Section& s = negativeSection ? parsed.negative : parsed.positive;

    // Example: -1234.5 with ",0.00;(,0.00)" renders "1234.50" here and ends as "(1 234.50)".
    const QString number = QString::number(std::fabs(value), 'f', s.decimals);
    // Zero is judged on the rounded text, so -0.001 with two decimals prints "0.00" without a
    // minus sign.
    const bool isZero = !hasNonZeroDigit(number);
    const qsizetype point = number.indexOf(u'.');
    const QStringView whole = point < 0 ? QStringView(number) : QStringView(number).left(point);
    const QStringView fraction = point < 0 ? QStringView() : QStringView(number).mid(point + 1);
    QString text;
    text.reserve(s.prefix.size() + number.size() + number.size() / 3 + s.suffix.size() + 2);
    text += s.prefix;
    if (!negativeSection && value < 0 && !isZero) text += u'-';
    if (s.grouped) text += groupThousands(whole);
    else text += whole;
    // With zero decimals QString::number writes no point, so the fraction is empty and no point is
    // added.
    if (s.decimals > 0) {
        text += u'.';
        text += fraction;
    }
    text += s.suffix;
    return text;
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
        // Integers with no format keep their exact text instead of passing through a double.
        return format.isEmpty() ? value.toString() : formatNumber(value.toDouble(), format);
    case QMetaType::QDate:
        return formatDate(value.toDate());
    case QMetaType::QDateTime:
        // Date-times show the date format followed by the time of day to the second.
        return value.toDateTime().toString(DateFormat + " hh:mm:ss");
    case QMetaType::QByteArray:
        return QString();
    default:
        return value.toString();
    }
}

} // namespace DisplayFormat
