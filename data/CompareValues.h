#pragma once

// The one order of field values, shared by locate, sorting and the client-side filter:
// - NULL (or an invalid QVariant) is equal to NULL and less than every other value;
// - numbers compare as numbers whatever their types (int, 64-bit, double, bool as 0/1);
// - text compares by UTF-16 code units, case-insensitively only when asked;
// - a number or a date against text: the text is read as a number ("1 500,5" too) or as a
//   date ("dd.mm.yyyy" or "yyyy-mm-dd"); text that is neither compares as text with the
//   value as the program shows it;
// - a date against a date and time: the date is its day's midnight.

#include <QVariant>

bool isNullValue(const QVariant& value);
// Negative, zero or positive as a is less than, equal to or greater than b.
int compareValues(const QVariant& a, const QVariant& b, Qt::CaseSensitivity cs = Qt::CaseSensitive);
inline bool sameValues(const QVariant& a, const QVariant& b, Qt::CaseSensitivity cs = Qt::CaseSensitive) {
    return compareValues(a, b, cs) == 0;
}
