/*
 * Converts text between QString and Windows-1251 bytes with iconv, opening a converter for each
 * call that the Converter wrapper closes on return. Encoding goes one code point at a time, so any
 * character without a single-byte form becomes '?'. Decoding converts the whole buffer and puts
 * U+FFFD in place of each byte iconv rejects. When iconv cannot open the conversion, both
 * directions fall back to Latin-1.
 */
#include "data/Windows1251.h"

#include <QList>

#include <iconv.h>

#include <array>

namespace {

class Converter {
public:
    Converter(const char* to, const char* from) : m_handle(iconv_open(to, from)) {}
    ~Converter() {
        if (valid()) iconv_close(m_handle);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // iconv_open reports failure as (iconv_t)-1, and only a valid handle is ever closed.
    bool valid() const { return m_handle != reinterpret_cast<iconv_t>(-1); }
    iconv_t handle() const { return m_handle; }

private:
    iconv_t m_handle;
};

} // namespace

QByteArray toWindows1251(const QString& text) {
    Converter converter("CP1251", "UTF-8");
    if (!converter.valid()) return text.toLatin1();
    QByteArray result;
    for (const uint ucs4 : text.toUcs4()) {
        const char32_t codePoint = ucs4;
        QByteArray utf8 = QString::fromUcs4(&codePoint, 1).toUtf8();
        char* in = utf8.data();
        size_t inLeft = static_cast<size_t>(utf8.size());
        std::array<char, 4> byte{};
        char* out = byte.data();
        size_t outLeft = byte.size();
        // A character is kept only when iconv wrote exactly one byte; a failure or any other count
        // resets the converter's state and writes '?' instead.
        if (iconv(converter.handle(), &in, &inLeft, &out, &outLeft) == static_cast<size_t>(-1) ||
            out != byte.data() + 1) {
            iconv(converter.handle(), nullptr, nullptr, nullptr, nullptr);
            result += '?';
        } else {
            result += byte[0];
        }
    }
    return result;
}

QString fromWindows1251(const QByteArray& bytes) {
    Converter converter("UTF-8", "CP1251");
    if (!converter.valid()) return QString::fromLatin1(bytes);
    // Every Windows-1251 byte is at most three bytes of UTF-8; the one unassigned byte (0x98)
    // becomes the replacement character.
    QByteArray input = bytes;
    QByteArray result(input.size() * 3 + 3, Qt::Uninitialized);
    char* in = input.data();
    size_t inLeft = static_cast<size_t>(input.size());
    char* out = result.data();
    size_t outLeft = static_cast<size_t>(result.size());
    while (inLeft > 0) {
        // Success means the rest of the input was converted, so the loop ends; a failure skips one
        // byte and goes on.
        if (iconv(converter.handle(), &in, &inLeft, &out, &outLeft) != static_cast<size_t>(-1))
            break;
        iconv(converter.handle(), nullptr, nullptr, nullptr, nullptr);
        ++in;
        --inLeft;
        for (const char c : {'\xEF', '\xBF', '\xBD'})
            *out++ = c;
        outLeft -= 3;
    }
    result.truncate(out - result.data());
    return QString::fromUtf8(result);
}
