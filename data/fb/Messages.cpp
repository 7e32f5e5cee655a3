/*
 * Converts between the engine's message buffers and Qt values in both directions. describe reads
 * the metadata into Field records that hold each field's type, offsets and null-indicator offset.
 * columnOf and typeName turn a Field into what callers show, and readField uses the same offsets
 * to pull one value out of an output buffer. For input, slotFor picks a Slot for each QVariant,
 * signature keys the resulting layout, and writeSlot copies each Slot into a buffer at offsets the
 * caller supplies. Dates and times pass through the encode and decode helpers in both directions.
 */
#include "data/fb/Messages.h"

#include <QDateTime>

#include <cmath>
#include <cstring>

namespace fb::detail {

namespace {

// Julian day of 17 Nov 1858, the engine's day zero.
constexpr qint64 EngineEpochJulianDay = 2400001;

// Copies through memcpy so a field can be read at any offset of the raw buffer, with no alignment
// assumption.
template <typename T> T load(const unsigned char* p) {
    T value;
    std::memcpy(&value, p, sizeof value);
    return value;
}

template <typename T> void store(unsigned char* p, T value) {
    std::memcpy(p, &value, sizeof value);
}

// A negative scale divides and a positive one multiplies: 12345 with scale -2 gives 123.45, and 5
// with scale 2 gives 500.
double scaled(qint64 value, int scale) {
    if (scale >= 0) return static_cast<double>(value) * std::pow(10.0, scale);
    // Division by an exact power of ten gives the nearest double to the decimal value.
    return static_cast<double>(value) / std::pow(10.0, -scale);
}

// Strips only trailing spaces, the padding a CHAR value carries up to its declared length: "AB  "
// becomes "AB", leading spaces stay, and an all-space text becomes empty.
QString trimmedRight(QString text) {
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1) == QLatin1Char(' '))
        --end;
    text.truncate(end);
    return text;
}

void setText(Slot& slot, QByteArray bytes, unsigned charset) {
    // Longer payloads are cut to MaxVaryingBytes so the text fits one VARCHAR message field.
    if (bytes.size() > MaxVaryingBytes) bytes.truncate(MaxVaryingBytes);
    slot.type = SQL_VARYING;
    slot.charset = charset;
    // An empty text still declares a length of 1.
    slot.length = std::max<unsigned>(1, bytes.size());
    slot.bytes = std::move(bytes);
}

} // namespace

std::vector<Field> describe(Firebird::ThrowStatusWrapper& st, Firebird::IMessageMetadata* meta) {
    std::vector<Field> fields;
    // A null meta yields no fields.
    if (!meta) return fields;
    // Fields keep the metadata's order, so index i here is the same i that columnOf takes for that
    // field.
    const unsigned count = meta->getCount(&st);
    fields.reserve(count);
    for (unsigned i = 0; i < count; ++i) {
        Field f;
        // Clearing the low bit drops the nullable flag, so nullable and non-nullable columns of
        // one type get the same code; columnOf reads nullability separately.
        f.type = meta->getType(&st, i) & ~1u;
        f.subType = meta->getSubType(&st, i);
        f.scale = meta->getScale(&st, i);
        f.charset = meta->getCharSet(&st, i);
        f.length = meta->getLength(&st, i);
        f.offset = meta->getOffset(&st, i);
        f.nullOffset = meta->getNullOffset(&st, i);
        fields.push_back(f);
    }
    return fields;
}

Column columnOf(Firebird::ThrowStatusWrapper& st, Firebird::IMessageMetadata* meta, unsigned i,
                const Field& f) {
    Column c;
    c.name = QString::fromUtf8(meta->getAlias(&st, i));
    c.relation = QString::fromUtf8(meta->getRelation(&st, i));
    c.field = QString::fromUtf8(meta->getField(&st, i));
    c.nullable = meta->isNullable(&st, i);
    // Lengths come in bytes, and dividing by the widest character of the set gives characters. A
    // 40-byte UTF8 field reports 10, a 30-byte UNICODE_FSS field reports 10, and any other set
    // keeps its byte count.
    const unsigned bytesPerChar =
        f.charset == CharsetUtf8 ? 4 : (f.charset == CharsetUnicodeFss ? 3 : 1);
    switch (f.type) {
    case SQL_SHORT:
        // A nonzero scale means a fixed-point decimal stored in an integer, so all three integer
        // widths become Numeric.
        c.type = f.scale ? ColumnType::Numeric : ColumnType::SmallInt;
        break;
    case SQL_LONG:
        c.type = f.scale ? ColumnType::Numeric : ColumnType::Integer;
        break;
    case SQL_INT64:
        c.type = f.scale ? ColumnType::Numeric : ColumnType::BigInt;
        break;
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
        c.type = ColumnType::Double;
        break;
    case SQL_TEXT:
        // Only an octets CHAR whose source field is named DB_KEY counts as a record key; other
        // octets CHAR columns stay Char.
        if (f.charset == CharsetOctets && c.field == QLatin1String("DB_KEY"))
            c.type = ColumnType::DbKey;
        else
            c.type = ColumnType::Char;
        c.length = f.length / bytesPerChar;
        break;
    case SQL_VARYING:
        c.type = ColumnType::VarChar;
        c.length = f.length / bytesPerChar;
        break;
    case SQL_TYPE_DATE:
        c.type = ColumnType::Date;
        break;
    case SQL_TYPE_TIME:
        c.type = ColumnType::Time;
        break;
    case SQL_TIMESTAMP:
        c.type = ColumnType::Timestamp;
        break;
    case SQL_BLOB:
        c.type = ColumnType::Blob;
        // Sub-type 1 marks a text blob; readField decodes those blobs as UTF-8.
        c.textBlob = f.subType == 1;
        break;
    case SQL_BOOLEAN:
        c.type = ColumnType::Boolean;
        break;
    default:
        c.type = ColumnType::Other;
    }
    return c;
}

// Follows the same choices as columnOf, expressed as SQL type names, except that FLOAT keeps its
// own name here.
QString typeName(const Field& f) {
    switch (f.type) {
    case SQL_SHORT:
        return f.scale ? QStringLiteral("NUMERIC") : QStringLiteral("SMALLINT");
    case SQL_LONG:
        return f.scale ? QStringLiteral("NUMERIC") : QStringLiteral("INTEGER");
    case SQL_INT64:
        return f.scale ? QStringLiteral("NUMERIC") : QStringLiteral("BIGINT");
    case SQL_FLOAT:
        return QStringLiteral("FLOAT");
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
        return QStringLiteral("DOUBLE PRECISION");
    case SQL_TEXT:
        return QStringLiteral("CHAR");
    case SQL_VARYING:
        return QStringLiteral("VARCHAR");
    case SQL_TYPE_DATE:
        return QStringLiteral("DATE");
    case SQL_TYPE_TIME:
        return QStringLiteral("TIME");
    case SQL_TIMESTAMP:
        return QStringLiteral("TIMESTAMP");
    case SQL_BLOB:
        return QStringLiteral("BLOB");
    case SQL_BOOLEAN:
        return QStringLiteral("BOOLEAN");
    default:
        return QStringLiteral("UNKNOWN");
    }
}

ISC_DATE encodeDate(const QDate& date) {
    // Days are counted from the engine epoch: 17 Nov 1858 gives 0, 18 Nov 1858 gives 1, and
    // earlier dates give negative values.
    return static_cast<ISC_DATE>(date.toJulianDay() - EngineEpochJulianDay);
}

QDate decodeDate(ISC_DATE value) {
    return QDate::fromJulianDay(value + EngineEpochJulianDay);
}

ISC_TIME encodeTime(const QTime& time) {
    // Milliseconds times ten give the engine's ten-thousandths: 00:00:01.500 is 1500 ms, stored as
    // 15000.
    return static_cast<ISC_TIME>(time.msecsSinceStartOfDay()) * 10;
}

QTime decodeTime(ISC_TIME value) {
    // Integer division drops the last digit, so sub-millisecond precision is lost: 15009 reads
    // back as 1500 ms.
    return QTime::fromMSecsSinceStartOfDay(static_cast<int>(value / 10));
}

QVariant readField(const Field& f, const unsigned char* buffer, const BlobReader& readBlob) {
    // A nonzero null indicator yields an invalid QVariant, which callers see as SQL NULL; the
    // value bytes are not read.
    if (load<ISC_SHORT>(buffer + f.nullOffset)) return {};
    const unsigned char* p = buffer + f.offset;
    switch (f.type) {
    case SQL_SHORT:
        // Scaled integers come back as double through scaled; unscaled ones keep an integer type.
        if (f.scale) return scaled(load<ISC_SHORT>(p), f.scale);
        return int(load<ISC_SHORT>(p));
    case SQL_LONG:
        if (f.scale) return scaled(load<ISC_LONG>(p), f.scale);
        return int(load<ISC_LONG>(p));
    case SQL_INT64:
        if (f.scale) return scaled(load<ISC_INT64>(p), f.scale);
        return qlonglong(load<ISC_INT64>(p));
    case SQL_FLOAT:
        return double(load<float>(p));
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
        return load<double>(p);
    case SQL_TEXT: {
        const auto* data = reinterpret_cast<const char*>(p);
        // Octets text comes back as raw bytes of the full declared length, padding included. Other
        // text is decoded as UTF-8 and then right-trimmed.
        if (f.charset == CharsetOctets) return QByteArray(data, f.length);
        return trimmedRight(QString::fromUtf8(data, f.length));
    }
    case SQL_VARYING: {
        // A VARCHAR field starts with a two-byte length followed by that many bytes. The rest of
        // the declared length is ignored and nothing is trimmed.
        const auto length = load<ISC_USHORT>(p);
        const auto* data = reinterpret_cast<const char*>(p + sizeof(ISC_USHORT));
        if (f.charset == CharsetOctets) return QByteArray(data, length);
        return QString::fromUtf8(data, length);
    }
    case SQL_TYPE_DATE:
        return decodeDate(load<ISC_DATE>(p));
    case SQL_TYPE_TIME:
        return decodeTime(load<ISC_TIME>(p));
    case SQL_TIMESTAMP: {
        const auto ts = load<ISC_TIMESTAMP>(p);
        return QDateTime(decodeDate(ts.timestamp_date), decodeTime(ts.timestamp_time));
    }
    case SQL_BLOB: {
        // Only the blob id lives in the buffer; readBlob fetches the content.
        const QByteArray bytes = readBlob(load<ISC_QUAD>(p));
        if (f.subType == 1) return QString::fromUtf8(bytes);
        return bytes;
    }
    case SQL_BOOLEAN:
        // Any nonzero byte counts as true.
        return *p != 0;
    default:
        // Types with no case here read as an invalid QVariant, the same as NULL.
        return {};
    }
}

Slot slotFor(const QVariant& value, const Field& declared) {
    Slot slot;
    // A NULL keeps the declared type, sub-type, scale, charset and length, so the null parameter
    // is described exactly as the statement declared it.
    if (value.isNull() || !value.isValid()) {
        slot.type = declared.type;
        slot.subType = declared.subType;
        slot.scale = declared.scale;
        slot.charset = declared.charset;
        slot.length = declared.length;
        slot.null = true;
        return slot;
    }

    const int typeId = value.typeId();
    // Checks run in order and the first match wins. Blob and boolean parameters are tested before
    // the generic integer rule, so true for a BOOLEAN goes as SQL_BOOLEAN, while true for an
    // INTEGER goes as SQL_INT64 with value 1.
    if (declared.type == SQL_BLOB &&
        (typeId == QMetaType::QByteArray || typeId == QMetaType::QString)) {
        slot.type = SQL_BLOB;
        slot.subType = declared.subType;
        slot.charset = declared.charset;
        // The message field holds only the blob id; bytes keep the content for the caller to
        // write.
        slot.length = sizeof(ISC_QUAD);
        slot.bytes =
            typeId == QMetaType::QByteArray ? value.toByteArray() : value.toString().toUtf8();
        return slot;
    }
    if (declared.type == SQL_BOOLEAN &&
        (typeId == QMetaType::Bool || isIntegerMetaType(typeId) || typeId == QMetaType::Double)) {
        slot.type = SQL_BOOLEAN;
        slot.length = 1;
        // Numbers map through toBool, so 0 and 0.0 send false and any other value sends true.
        slot.boolean = value.toBool();
        return slot;
    }
    if (isIntegerMetaType(typeId) || typeId == QMetaType::Bool) {
        slot.type = SQL_INT64;
        slot.length = sizeof(ISC_INT64);
        slot.integer = value.toLongLong();
        return slot;
    }
    switch (typeId) {
    case QMetaType::Double:
    case QMetaType::Float:
        slot.type = SQL_DOUBLE;
        slot.length = sizeof(double);
        slot.real = value.toDouble();
        return slot;
    case QMetaType::QDate:
        slot.type = SQL_TYPE_DATE;
        slot.length = sizeof(ISC_DATE);
        slot.date = encodeDate(value.toDate());
        return slot;
    case QMetaType::QTime:
        slot.type = SQL_TYPE_TIME;
        slot.length = sizeof(ISC_TIME);
        slot.time = encodeTime(value.toTime());
        return slot;
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        slot.type = SQL_TIMESTAMP;
        slot.length = sizeof(ISC_TIMESTAMP);
        // The date and time parts of the QDateTime are encoded separately into the two halves of
        // an ISC_TIMESTAMP.
        slot.date = encodeDate(dt.date());
        slot.time = encodeTime(dt.time());
        return slot;
    }
    case QMetaType::QByteArray:
        // For an octets CHAR or VARCHAR parameter, the bytes go as a fixed-length CHAR of their
        // own size. Any other byte array goes as a UTF-8 VARCHAR.
        if (declared.charset == CharsetOctets &&
            (declared.type == SQL_TEXT || declared.type == SQL_VARYING)) {
            // Raw bytes such as a record key: sent as they are, never padded or trimmed.
            slot.type = SQL_TEXT;
            slot.charset = CharsetOctets;
            slot.bytes = value.toByteArray();
            slot.length = std::max<unsigned>(1, slot.bytes.size());
            return slot;
        }
        setText(slot, value.toByteArray(), CharsetUtf8);
        return slot;
    default:
        // Everything else, strings included, goes as its text form in UTF-8 bytes. Those bytes are
        // tagged as octets for an octets parameter and as UTF8 otherwise.
        setText(slot, value.toString().toUtf8(),
                declared.charset == CharsetOctets ? CharsetOctets : CharsetUtf8);
        return slot;
    }
}

QByteArray signature(const std::vector<Slot>& items) {
    QByteArray s;
    s.reserve(int(items.size()) * 12);
    // Only the layout enters the key, never the values. Two parameter lists with the same types
    // and lengths give the same text, while a text of a different byte length changes the key.
    for (const Slot& slot : items) {
        s += QByteArray::number(slot.type) + ':' + QByteArray::number(slot.subType) + ':' +
             QByteArray::number(slot.scale) + ':' + QByteArray::number(slot.charset) + ':' +
             QByteArray::number(slot.length) + ';';
    }
    return s;
}

void writeSlot(const Slot& slot, unsigned offset, unsigned nullOffset, unsigned char* buffer) {
    // The null indicator is always written: -1 for NULL and 0 otherwise. A NULL writes no value
    // bytes.
    store<ISC_SHORT>(buffer + nullOffset, slot.null ? -1 : 0);
    if (slot.null) return;
    unsigned char* p = buffer + offset;
    switch (slot.type) {
    case SQL_INT64:
        store<ISC_INT64>(p, slot.integer);
        break;
    case SQL_DOUBLE:
        store<double>(p, slot.real);
        break;
    case SQL_BOOLEAN:
        *p = slot.boolean ? 1 : 0;
        break;
    case SQL_TYPE_DATE:
        store<ISC_DATE>(p, slot.date);
        break;
    case SQL_TYPE_TIME:
        store<ISC_TIME>(p, slot.time);
        break;
    case SQL_TIMESTAMP:
        store<ISC_TIMESTAMP>(p, ISC_TIMESTAMP{slot.date, slot.time});
        break;
    case SQL_BLOB:
        store<ISC_QUAD>(p, slot.blobId);
        break;
    case SQL_TEXT:
        // Copies the bytes as they are, with no padding, because the slot's length is their own
        // size.
        std::memcpy(p, slot.bytes.constData(), slot.bytes.size());
        break;
    case SQL_VARYING:
        // The two-byte length prefix precedes the data, the same layout readField reads.
        store<ISC_USHORT>(p, static_cast<ISC_USHORT>(slot.bytes.size()));
        std::memcpy(p + sizeof(ISC_USHORT), slot.bytes.constData(), slot.bytes.size());
        break;
    // Every type slotFor produces for a non-null value has a case above; anything else writes
    // nothing.
    default:
        break;
    }
}

} // namespace fb::detail

namespace fb {

// Counts the character meta types as integers too, so a char QVariant is sent as an integer.
bool isIntegerMetaType(int typeId) {
    switch (typeId) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return true;
    default:
        return false;
    }
}

} // namespace fb
