#include "data/PassHash.h"

#include <QByteArray>
#include <QList>

#include <iconv.h>

namespace {

// A character that Windows-1251 cannot hold becomes '?', as the system conversion of the
// original platform did.
QByteArray toWindows1251(const QString& text) {
    QByteArray result;
    iconv_t converter = iconv_open("CP1251", "UTF-8");
    if (converter == reinterpret_cast<iconv_t>(-1)) return text.toLatin1();
    for (const uint ucs4 : text.toUcs4()) {
        const char32_t codePoint = ucs4;
        QByteArray utf8 = QString::fromUcs4(&codePoint, 1).toUtf8();
        char* in = utf8.data();
        size_t inLeft = static_cast<size_t>(utf8.size());
        char byte[4];
        char* out = byte;
        size_t outLeft = sizeof byte;
        if (iconv(converter, &in, &inLeft, &out, &outLeft) == static_cast<size_t>(-1) ||
            out != byte + 1) {
            iconv(converter, nullptr, nullptr, nullptr, nullptr);
            result += '?';
        } else {
            result += byte[0];
        }
    }
    iconv_close(converter);
    return result;
}

} // namespace

QString PassHash(const QString& text) {
    const QByteArray bytes = toWindows1251(text);
    quint32 h = 0;
    for (qsizetype i = bytes.size(); i-- > 0;)
        h = h * 33u + (static_cast<uchar>(bytes[i]) & 0xDFu);
    return QStringLiteral("%1").arg(h, 8, 16, QLatin1Char('0')).toUpper();
}
