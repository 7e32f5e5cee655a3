#pragma once

#include <QString>

// The digest of the operator's password kept in CFG.PASS: a 32-bit value over the password's
// Windows-1251 bytes, as 8 upper-case hexadecimal digits. Bit 5 of every byte is cleared first,
// so letters match in either case. The empty password gives "00000000".
QString PassHash(const QString& text);
