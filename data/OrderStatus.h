#pragma once

// The order statuses kept in ORDERS.STATUS: one table from which the order list's status
// text, its filters and colours, and the order editor's choice are all taken.

#include <QList>
#include <QString>
#include <QVariant>

struct OrderStatus {
    int code;
    QString text;       // the STAT field of the order list: "Новый"
    QString choice;     // the order editor's choice: "Новая"
    QString filterText; // the list filter in the menu and the navigation tree: "Новые"
    quint32 colour;     // background of the status cell, 0xRRGGBB

    // The list condition that shows the orders of this status: "STATUS=0".
    QString condition() const { return QStringLiteral("STATUS=%1").arg(code); }
};

// Every status, in the order of its code (new, in work, completed).
const QList<OrderStatus>& orderStatuses();

// The status a STATUS value stands for; a null value counts as 0 (new). Null for any other code.
const OrderStatus* findOrderStatus(const QVariant& status);

// The STAT text of a STATUS value: empty for a code that is not a status.
QString orderStatusText(const QVariant& status);
