/*
 * Folds the password's Windows-1251 bytes from last to first as h·33 + byte, wrapping modulo 2^32.
 */
#include "data/PassHash.h"

#include "data/Windows1251.h"

QString PassHash(const QString& text) {
    const QByteArray bytes = toWindows1251(text);
    quint32 h = 0;
    for (qsizetype i = bytes.size(); i-- > 0;)
        h = h * 33u + (static_cast<uchar>(bytes[i]) & 0xDFu);
    return QStringLiteral("%1").arg(h, 8, 16, QLatin1Char('0')).toUpper();
}
