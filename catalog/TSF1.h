#pragma once

// The input dialog of a new model ("Ввод"): name, material and price. "Записать" confirms;
// closing it any other way cancels. Every opening starts from an empty name and material and
// a price of 0.

#include <QDialog>

class QLineEdit;
class QPushButton;

class TSF1 : public QDialog {
    Q_OBJECT
public:
    explicit TSF1(QWidget* parent = nullptr);

    // Empties the fields and shows the dialog modally, centred on over; true when confirmed.
    bool ask(QWidget* over);
    QString name() const;
    QString material() const;
    double price() const;

    QLineEdit *ESF_Name, *ESF_Mater, *ESF_Price;
    QPushButton* RzBitBtn1;

public slots:
    void accept() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void reset();
};
