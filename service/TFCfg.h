#pragma once

// The settings window: the firm's requisites, the fitting and lifting prices, the running order
// number and the operator's password, all in the single row of CFG.

#include <QDialog>

class DBEdit;
class DBMemo;
class DBNumEdit;
class DBSpinEdit;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QWidget;
class SettingsStore;
class TFData;

class TFCfg : public QDialog {
    Q_OBJECT
public:
    TFCfg(SettingsStore& store, TFData* data, QWidget* parent = nullptr);

    void FormShow();
    void B_PostClick();
    void B_CancelClick();
    void RzBitBtn1Click();

    QTabWidget* PageControl1;
    QWidget *TabSheet1, *TabSheet2;
    DBEdit *RzDBEdit1, *RzDBEdit2, *RzDBEdit3, *RzDBEdit4, *RzDBEdit5, *RzDBEdit6;
    DBMemo* RzDBMemo1;
    DBNumEdit *E_LATCH, *E_HINGE, *E_LOCK, *E_HAND, *RzDBNumericEdit1;
    DBSpinEdit* RzDBSpinEdit1;
    QLineEdit *E_Pass1, *E_Pass2;
    QPushButton *RzBitBtn1, *B_Post, *B_Cancel;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QWidget* buildRequisites();
    QWidget* buildPrices();
    // The lowest value "№ п/п" may be stepped to: the highest number an order already has, so
    // that the next order can never repeat a stored number.
    int highestOrderNumber() const;

    TFData* m_data;
};
