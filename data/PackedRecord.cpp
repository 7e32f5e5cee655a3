/*
 * Packs a row in two passes: `assign()` first adds up the arena bytes that text and byte arrays
 * will need, then allocates one block holding the slot table followed by the arena, and fills each
 * slot. Fixed-size values live in the slot itself, while text and bytes are copied into the arena
 * and addressed by offset and length. `value()` and `values()` turn slots back into QVariants.
 * `compare()` orders two rows in place when both slots hold compatible kinds, and rebuilds the
 * QVariants for `compareValues()` otherwise. `m_count` must match the slot table, since `arena()`
 * finds the arena by counting past it.
 */
#include "data/PackedRecord.h"

#include "data/CompareValues.h"

#include <QDate>
#include <QDateTime>
#include <QStringView>
#include <QTime>

#include <cstring>

namespace {

// Byte arrays go in the arena as they are; text as UTF-16, aligned for QChar.
std::size_t aligned(std::size_t n) { return (n + 1) & ~std::size_t(1); }

} // namespace

// The sizing loop and the filling loop must agree branch by branch: a value sized one way and
// packed another would write past the block.
void PackedRecord::assign(const QList<QVariant>& values) {
    const int count = int(values.size());
    std::size_t arenaSize = 0;
    for (const QVariant& v : values) {
        // Invalid and null values take no arena space; they become Kind::Null slots.
        if (!v.isValid() || v.isNull()) continue;
        switch (v.typeId()) {
        // Text costs two bytes per UTF-16 unit, always an even count, so the arena stays aligned
        // for the next QChar.
        case QMetaType::QString: arenaSize += std::size_t(static_cast<const QString*>(v.constData())->size()) * 2; break;
        // A byte array is rounded up to an even end, so the next text starts on a QChar boundary:
        // 3 bytes at offset 0 move the next offset to 4.
        case QMetaType::QByteArray: arenaSize = aligned(arenaSize + std::size_t(static_cast<const QByteArray*>(v.constData())->size())); break;
        case QMetaType::Int: case QMetaType::LongLong: case QMetaType::Double: case QMetaType::Bool:
        case QMetaType::QDate: case QMetaType::QTime: case QMetaType::QDateTime: case QMetaType::Short:
        case QMetaType::UInt: case QMetaType::Float: break;
        // Any other type is stored as its toString() text; the filling loop converts it the same
        // way, so the size matches.
        default: arenaSize += std::size_t(v.toString().size()) * 2; break;
        }
    }
    // Uninitialised memory: every slot field that is later read is written below. Example: three
    // values with one 5-character string need 3·16 + 10 = 58 bytes.
    auto block = std::make_unique_for_overwrite<std::byte[]>(sizeof(Slot) * count + arenaSize);
    Slot* table = reinterpret_cast<Slot*>(block.get());
    std::byte* arena = block.get() + sizeof(Slot) * count;
    std::size_t used = 0;
    auto putText = [&](Slot& s, const QString& text) {
        s.kind = Kind::String;
        s.length = std::uint32_t(text.size());
        s.offset = std::uint32_t(used);
        std::memcpy(arena + used, text.constData(), std::size_t(text.size()) * 2);
        used += std::size_t(text.size()) * 2;
    };
    for (int i = 0; i < count; ++i) {
        const QVariant& v = values[i];
        Slot& s = table[i];
        // Zeroing integer clears all 8 bytes of the union, so a slot that stores only the 4-byte
        // offset has no stray upper bytes.
        s.length = 0;
        s.integer = 0;
        if (!v.isValid() || v.isNull()) {
            s.kind = Kind::Null;
            continue;
        }
        switch (v.typeId()) {
        case QMetaType::Int: case QMetaType::Short: case QMetaType::UInt:
            // Int, Short and UInt share Kind::Int and are widened into the 64-bit field.
            s.kind = Kind::Int; s.integer = v.toLongLong(); break;
        case QMetaType::LongLong: s.kind = Kind::LongLong; s.integer = v.toLongLong(); break;
        case QMetaType::Double: case QMetaType::Float: s.kind = Kind::Double; s.real = v.toDouble(); break;
        case QMetaType::Bool: s.kind = Kind::Bool; s.integer = v.toBool(); break;
        // Dates as Julian days, times as milliseconds since midnight, date-times as milliseconds
        // since the epoch: each kind then orders correctly by its integer alone.
        case QMetaType::QDate: s.kind = Kind::Date; s.integer = v.toDate().toJulianDay(); break;
        case QMetaType::QTime: s.kind = Kind::Time; s.integer = v.toTime().msecsSinceStartOfDay(); break;
        case QMetaType::QDateTime: s.kind = Kind::DateTime; s.integer = v.toDateTime().toMSecsSinceEpoch(); break;
        case QMetaType::QString: putText(s, *static_cast<const QString*>(v.constData())); break;
        case QMetaType::QByteArray: {
            const QByteArray& bytes = *static_cast<const QByteArray*>(v.constData());
            s.kind = Kind::Bytes;
            s.length = std::uint32_t(bytes.size());
            s.offset = std::uint32_t(used);
            std::memcpy(arena + used, bytes.constData(), std::size_t(bytes.size()));
            // Same even rounding as the sizing pass, so `used` ends exactly at `arenaSize`.
            used = aligned(used + std::size_t(bytes.size()));
            break;
        }
        default: putText(s, v.toString()); break;
        }
    }
    // The old block is released only once the new one is complete; a failed allocation leaves the
    // record as it was.
    m_block = std::move(block);
    m_count = count;
}

bool PackedRecord::isNull(int index) const {
    // An index outside the row counts as null, which `compare()` relies on.
    return index < 0 || index >= m_count || slot(index).kind == Kind::Null;
}

QVariant PackedRecord::value(int index) const {
    if (index < 0 || index >= m_count) return QVariant();
    const Slot& s = slot(index);
    switch (s.kind) {
    case Kind::Null: return QVariant();
    // Each kind comes back as one fixed Qt type, so Short and UInt values return as int.
    case Kind::Int: return int(s.integer);
    case Kind::LongLong: return qlonglong(s.integer);
    case Kind::Double: return s.real;
    case Kind::Bool: return bool(s.integer);
    case Kind::Date: return QDate::fromJulianDay(s.integer);
    case Kind::Time: return QTime::fromMSecsSinceStartOfDay(int(s.integer));
    case Kind::DateTime: return QDateTime::fromMSecsSinceEpoch(s.integer);
    case Kind::String:
        return QString(reinterpret_cast<const QChar*>(arena() + s.offset), qsizetype(s.length));
    case Kind::Bytes:
        return QByteArray(reinterpret_cast<const char*>(arena() + s.offset), qsizetype(s.length));
    }
    return QVariant();
}

QList<QVariant> PackedRecord::values() const {
    QList<QVariant> list;
    list.reserve(m_count);
    for (int i = 0; i < m_count; ++i) list.append(value(i));
    return list;
}

int PackedRecord::compare(int index, const PackedRecord& other) const {
    // A null orders before any value and two nulls are equal: null vs 5 gives -1.
    const bool an = isNull(index), bn = other.isNull(index);
    if (an || bn) return an == bn ? 0 : (an ? -1 : 1);
    const Slot& a = slot(index);
    const Slot& b = other.slot(index);
    // The kinds a column holds, compared in place exactly as compareValues() would.
    const auto order = [](auto x, auto y) { return x < y ? -1 : (y < x ? 1 : 0); };
    const auto integral = [](Kind k) { return k == Kind::Int || k == Kind::LongLong || k == Kind::Bool; };
    // Two texts are compared as views straight into both arenas, without building QStrings.
    if (a.kind == Kind::String && b.kind == Kind::String) {
        const QStringView x(reinterpret_cast<const QChar*>(arena() + a.offset), qsizetype(a.length));
        const QStringView y(reinterpret_cast<const QChar*>(other.arena() + b.offset), qsizetype(b.length));
        const int c = x.compare(y);
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    // Int, LongLong and Bool mix freely as 64-bit integers: true (1) vs Int 2 gives -1.
    if (integral(a.kind) && integral(b.kind)) return order(a.integer, b.integer);
    if (a.kind == Kind::Double && b.kind == Kind::Double) return order(a.real, b.real);
    // Dates and times compare by their integer only when both slots hold the same kind.
    if (a.kind == b.kind && (a.kind == Kind::Date || a.kind == Kind::DateTime || a.kind == Kind::Time))
        return order(a.integer, b.integer);
    // Mixed kinds, such as Int against Double, fall back to rebuilt QVariants.
    return compareValues(value(index), other.value(index));
}
