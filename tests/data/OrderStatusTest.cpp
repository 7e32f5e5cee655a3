// The order-status table that the list, its filters and colours and the order editor share.

#include "data/OrderStatus.h"

#include <gtest/gtest.h>

namespace {

// Walks the shared table in order and checks each entry's code, its three texts, its colour and
// its SQL condition, which is "STATUS=" followed by the code.
TEST(OrderStatusTest, EveryStatusWithItsTextsColourAndCondition) {
    const struct {
        int code;
        const char *text, *choice, *filter;
        quint32 colour;
        const char* condition;
    } expected[] = {{0, "Новый", "Новая", "Новые", 0xFFFACD, "STATUS=0"},
                    {10, "Рабочий", "Рабочая", "Рабочие", 0x90EE90, "STATUS=10"},
                    {20, "Завершен", "Завершена", "Завершенные", 0xADD8E6, "STATUS=20"}};
    // ASSERT stops the test here, before the loop can index past a shorter table.
    ASSERT_EQ(orderStatuses().size(), 3);
    for (int i = 0; i < 3; ++i) {
        const OrderStatus& s = orderStatuses()[i];
        SCOPED_TRACE(s.code);
        EXPECT_EQ(s.code, expected[i].code);
        EXPECT_EQ(s.text, QString::fromUtf8(expected[i].text));
        EXPECT_EQ(s.choice, QString::fromUtf8(expected[i].choice));
        EXPECT_EQ(s.filterText, QString::fromUtf8(expected[i].filter));
        EXPECT_EQ(s.colour, expected[i].colour);
        EXPECT_EQ(s.condition(), expected[i].condition);
    }
}

// findOrderStatus treats a null value as the code 0 status, whether it is untyped or a null int.
// It converts numeric text such as "10". Any other code gives nullptr, and orderStatusText then
// gives an empty string.
TEST(OrderStatusTest, ANullStatusCountsAsNewAndOtherCodesAreNone) {
    const struct {
        QVariant value;
        int code; // -1: no status
    } cases[] = {{QVariant(), 0},
                 {QVariant(QMetaType::fromType<int>()), 0},
                 {0, 0},
                 {10, 10},
                 {qint64(20), 20},
                 {QString("10"), 10},
                 {5, -1},
                 {-10, -1},
                 {QString("abc"), -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value.toString().toStdString());
        const OrderStatus* s = findOrderStatus(c.value);
        if (c.code < 0) {
            EXPECT_EQ(s, nullptr);
            EXPECT_EQ(orderStatusText(c.value), "");
        } else {
            ASSERT_NE(s, nullptr);
            EXPECT_EQ(s->code, c.code);
            EXPECT_EQ(orderStatusText(c.value), s->text);
        }
    }
}

} // namespace
