/*
 * Keeps the fixed list of order statuses and looks one up by its numeric code, returning its text,
 * or nothing when the code is unknown.
 */
#include "data/OrderStatus.h"

const QList<OrderStatus>& orderStatuses() {
    static const QList<OrderStatus> statuses{
        {0, QStringLiteral("Новый"), QStringLiteral("Новая"), QStringLiteral("Новые"), 0xFFFACD},
        {10, QStringLiteral("Рабочий"), QStringLiteral("Рабочая"), QStringLiteral("Рабочие"),
         0x90EE90},
        {20, QStringLiteral("Завершен"), QStringLiteral("Завершена"), QStringLiteral("Завершенные"),
         0xADD8E6},
    };
    return statuses;
}

const OrderStatus* findOrderStatus(const QVariant& status) {
    bool ok = true;
    // A NULL status reads as code 0, the first entry; a value that does not convert to an integer
    // finds nothing.
    const int code = status.isNull() ? 0 : status.toInt(&ok);
    if (!ok) return nullptr;
    for (const OrderStatus& s : orderStatuses())
        if (s.code == code) return &s;
    return nullptr;
}

QString orderStatusText(const QVariant& status) {
    const OrderStatus* s = findOrderStatus(status);
    return s ? s->text : QString();
}
