/*
 * Checks that PackedRecord stores a row of QVariants and returns each with its value and its type.
 * Also checks that it tells NULL from empty text, that assign replaces a whole row, and that one
 * column compares between two records.
 */
#include "data/PackedRecord.h"

#include <QDate>
#include <QDateTime>

#include <gtest/gtest.h>

namespace {

TEST(PackedRecord, KeepsEveryKindOfValue) {
    const QList<QVariant> values{QVariant(),
                                 42,
                                 QVariant::fromValue<qlonglong>(1LL << 40),
                                 1234.565,
                                 true,
                                 QDate(2026, 3, 31),
                                 QTime(13, 45, 7),
                                 QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5)),
                                 QByteArray("\x01\x02\x03", 3),   // odd length before text
                                 QString("Смирнов Игорь"),
                                 QString(""),
                                 QByteArray(),
                                 QString("Ё")};
    const PackedRecord record(values);
    ASSERT_EQ(record.size(), values.size());
    for (int i = 0; i < values.size(); ++i) {
        EXPECT_EQ(record.value(i), values[i]) << i;
        // Equality alone is not enough, since the type id must survive too; the qlonglong and the
        // int must come back as they went in.
        EXPECT_EQ(record.value(i).typeId(), values[i].typeId()) << i;
    }
    EXPECT_TRUE(record.isNull(0));
    EXPECT_FALSE(record.isNull(10)) << "an empty text is not NULL";
    EXPECT_EQ(record.values(), values);
}

TEST(PackedRecord, ReassignReplacesTheRow) {
    PackedRecord record(QList<QVariant>{QString("короткий"), 1});
    // The new text is longer than the one it replaces, and the second value goes from 1 to NULL.
    record.assign({QString("гораздо более длинный текст"), QVariant()});
    EXPECT_EQ(record.value(0).toString(), "гораздо более длинный текст");
    EXPECT_TRUE(record.isNull(1));
}

TEST(PackedRecord, ComparesOneValue) {
    const PackedRecord a(QList<QVariant>{QString("Бук"), 10, QVariant(), 2.5});
    const PackedRecord b(QList<QVariant>{QString("Дуб"), 9, 1, 2.5});
    // "Бук" sorts before "Дуб" and 10 after 9; equal doubles compare as 0.
    EXPECT_LT(a.compare(0, b), 0);
    EXPECT_GT(a.compare(1, b), 0);
    EXPECT_LT(a.compare(2, b), 0) << "NULL sorts first";
    EXPECT_EQ(a.compare(3, b), 0);
}

} // namespace
