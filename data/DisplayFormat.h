#pragma once

// The one place where numbers and dates become text: decimal separator ".", thousands
// separator the no-break space, dates "dd.mm.yyyy".

#include <QDate>
#include <QString>
#include <QVariant>

namespace DisplayFormat {

inline constexpr QChar ThousandsSeparator = QChar(0x00A0);
inline const QString DateFormat = QStringLiteral("dd.MM.yyyy");

// Formats such as ",0.00", ",0.00;(,0.00)", ",0;(,0)", ",0.000;(,0.000)", "0.00", "0.000":
// a leading comma groups thousands, the count of zeros after the point gives the decimals,
// a second section after ";" is used for negative values (without their sign).
// An empty format writes the number in its shortest exact form.
QString formatNumber(double value, const QString& format);

QString formatDate(const QDate& date);
QDate parseDate(const QString& text);        // invalid QDate when the text is no date

// Any field value as the program shows it; NULL gives the empty string.
QString formatValue(const QVariant& value, const QString& format = {});

} // namespace DisplayFormat
