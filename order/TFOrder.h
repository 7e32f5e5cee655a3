#pragma once

// The order editor: edits the current order of the order list and its doors.

#include <QDialog>

class TFData;

class TFOrder : public QDialog {
    Q_OBJECT
public:
    explicit TFOrder(TFData* data, QWidget* parent = nullptr);

private:
    TFData* m_data;
};
