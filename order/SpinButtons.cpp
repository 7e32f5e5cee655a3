/*
 * Builds a fixed-size widget of two stacked arrow tool buttons, up above down, and passes each
 * button's clicked signal on as the widget's own upRightClick or downLeftClick signal.
 */
#include "order/SpinButtons.h"

#include <QToolButton>
#include <QVBoxLayout>

SpinButtons::SpinButtons(const QString& name, const QString& hint, QWidget* parent)
    : QWidget(parent) {
    setObjectName(name);
    setToolTip(hint);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto make = [&](Qt::ArrowType arrow, const QString& what) {
        auto* b = new QToolButton(this);
        b->setArrowType(arrow);
        b->setToolTip(hint);
        b->setAccessibleName(hint + ": " + what);
        // The buttons take no focus, so the edit beside them keeps it. Holding a button down
        // repeats its clicked signal, and each repeat emits the widget's signal again.
        b->setFocusPolicy(Qt::NoFocus);
        b->setAutoRepeat(true);
        b->setFixedSize(16, 11);
        layout->addWidget(b);
        return b;
    };
    m_up = make(Qt::UpArrow, "больше");
    m_down = make(Qt::DownArrow, "меньше");
    connect(m_up, &QToolButton::clicked, this, &SpinButtons::upRightClick);
    connect(m_down, &QToolButton::clicked, this, &SpinButtons::downLeftClick);
}
