#pragma once

// Layout of input and output messages of a prepared statement: the client API hands over rows
// as one byte buffer per message, described by IMessageMetadata. This file turns QVariants
// into such buffers and buffers back into QVariants.

#include "data/fb/Connection.h"

#include <firebird/Interface.h>

#include <functional>
#include <vector>

namespace fb::detail {

// Character set ids the gateway cares about.
constexpr unsigned CharsetOctets = 1;
constexpr unsigned CharsetUnicodeFss = 3;
constexpr unsigned CharsetUtf8 = 4;

// One field of a message as the metadata describes it.
struct Field {
    unsigned type = 0; // SQL_* without the nullable bit
    int subType = 0;
    int scale = 0;
    unsigned charset = 0;
    unsigned length = 0; // bytes
    unsigned offset = 0;
    unsigned nullOffset = 0;
};

std::vector<Field> describe(Firebird::ThrowStatusWrapper& st, Firebird::IMessageMetadata* meta);

// The column as this program sees it.
Column columnOf(Firebird::ThrowStatusWrapper& st, Firebird::IMessageMetadata* meta, unsigned i,
                const Field& field);

// The SQL type of a field: "VARCHAR", "INTEGER", "NUMERIC", "BLOB", ...
QString typeName(const Field& field);

// Days since 17 Nov 1858 and ten-thousandths of a second since midnight, as the engine keeps them.
ISC_DATE encodeDate(const QDate& date);
QDate decodeDate(ISC_DATE value);
ISC_TIME encodeTime(const QTime& time);
QTime decodeTime(ISC_TIME value);

// Reads one field of an output buffer. readBlob turns a blob id into its bytes.
using BlobReader = std::function<QByteArray(const ISC_QUAD&)>;
QVariant readField(const Field& field, const unsigned char* buffer, const BlobReader& readBlob);

// What a parameter value is sent as: the type the value naturally has, so the engine converts
// it to the declared type of the parameter (a text for an INTEGER, an int for a DOUBLE).
struct Slot {
    unsigned type = 0;
    int subType = 0;
    int scale = 0;
    unsigned charset = 0;
    unsigned length = 0;
    bool null = false;
    QByteArray bytes; // text and blob payloads
    qint64 integer = 0;
    double real = 0;
    bool boolean = false;
    ISC_DATE date = 0;
    ISC_TIME time = 0;
    ISC_QUAD blobId{};
};

// The longest text a VARCHAR message field carries.
constexpr int MaxVaryingBytes = 32765;

// Chooses the slot for value against the declared parameter. A blob parameter with a value gets
// type SQL_BLOB and its payload in bytes; the caller writes the blob and fills blobId.
Slot slotFor(const QVariant& value, const Field& declared);

// A short text that identifies the layout of the items, to reuse built metadata.
QByteArray signature(const std::vector<Slot>& items);

void writeSlot(const Slot& slot, unsigned offset, unsigned nullOffset, unsigned char* buffer);

} // namespace fb::detail
