#include "order/TFOrder.h"

#include "data/TFData.h"

TFOrder::TFOrder(TFData* data, QWidget* parent) : QDialog(parent), m_data(data) {
    setObjectName("FOrder");
    setWindowTitle("Заказ");
    resize(800, 600);
}
