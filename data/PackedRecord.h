#pragma once

// One row of a dataset packed into a single block: a 16-byte slot per value (numbers, dates
// and flags in place) followed by the text and bytes the slots point to. A large table keeps
// every row it has read, so a row costs its data and little more. Values go in and out as
// QVariants; changing a value repacks the row (rows are read far more often than changed).

#include <QList>
#include <QVariant>

#include <cstddef>
#include <cstdint>
#include <memory>

class PackedRecord {
public:
    PackedRecord() = default;
    explicit PackedRecord(const QList<QVariant>& values) { assign(values); }

    int size() const { return m_count; }
    QVariant value(int index) const;
    bool isNull(int index) const;
    QList<QVariant> values() const;
    void assign(const QList<QVariant>& values);
    // Orders two rows by one value, as compareValues() orders the two values.
    int compare(int index, const PackedRecord& other) const;

private:
    enum class Kind : std::uint8_t { Null, Int, LongLong, Double, Bool, Date, Time, DateTime, String, Bytes };
    struct Slot {
        Kind kind;
        std::uint32_t length;   // characters of text, bytes of a byte array
        union {
            std::int64_t integer;
            double real;
            std::uint32_t offset;   // of text or bytes in the block, after the slots
        };
    };
    static_assert(sizeof(Slot) == 16);

    const Slot& slot(int index) const { return reinterpret_cast<const Slot*>(m_block.get())[index]; }
    const std::byte* arena() const { return m_block.get() + sizeof(Slot) * m_count; }

    std::unique_ptr<std::byte[]> m_block;
    int m_count = 0;
};
