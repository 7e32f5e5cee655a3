#pragma once

// The order editor: the current order of the order list (T_Order) and its doors (T_Doors),
// edited in place through data-aware controls. Shown modally by the main window, which puts
// the order into insert or edit state first; it always closes with the cancel result.
//
// The controls carry their given names as object names and are public, so that the door
// option reactions and the report module can be attached to them after the window is built.

#include <QDialog>

class DataSource;
class DBCheckBox;
class DBComboBox;
class DBDateEdit;
class DBEdit;
class DBGrid;
class DBImage;
class DBLookupCombo;
class DBNumEdit;
class DBRadioGroup;
class DBText;
class QAction;
class QGroupBox;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QToolButton;
class SettingsStore;
class SpinButtons;
class TFData;

class TFOrder : public QDialog {
    Q_OBJECT
public:
    explicit TFOrder(TFData* data, QWidget* parent = nullptr);

    // The window's placement is kept in the section "Order" of this store.
    void setSettingsStore(SettingsStore& store);
    // The model selection window: its Accepted result means the current MODELS row is the
    // operator's choice.
    void setModelSelection(QDialog* selection) { m_modelSelection = selection; }
    QDialog* modelSelection() const { return m_modelSelection; }
    // The print drop-down of the bottom bar (RzToolButton1) shows this menu, the main
    // window's print menu. Its commands call postRows() before printing the stored order.
    void setPrintMenu(QMenu* menu);

    TFData* data() const { return m_data; }

    // Opens the current door for editing: a door in browse state is put into edit state;
    // when the order has no door, a new door row is started (not posted). A new order that is
    // not yet stored is posted first, so that the door takes its key.
    void openDoorForEditing();
    // Posts the order row, then the current door row, where they are being edited.
    void postRows();

    // Handlers of the buttons and menu items.
    void B_Add_DoorClick();
    void B_Del_DoorClick();
    void B_ZakClick();
    void B_RasClick();
    void B_FurnGetClick();
    void B_PostClick();
    void B_CancelClick();

    // The leaf count is kept within these bounds when the focus leaves its edit.
    static constexpr int MinLeaves = 1;
    static constexpr int MaxLeaves = 4;

    // ---- layout
    DBImage* DB_Img1;
    QTabWidget* Pg1;
    QWidget *TabSheet6, *TabSheet1, *TabSheet2, *TabSheet3, *TabSheet4;
    DBGrid* Grid1;
    QMenu* PopDoor1;
    QAction *N1, *N2, *N3;

    // ---- page " Информация "
    DBNumEdit* E_Num;
    DBDateEdit* E_Date;
    DBComboBox* CB_State;
    DBEdit *E_Cust, *E_Kont, *E_Tel, *E_Adr;
    DBCheckBox* CH_DELIVERY;
    DBLookupCombo* CB_Route;
    DBNumEdit* E_DELIVERY_SUM;

    // ---- page " Параметры "
    QGroupBox *P_Base, *P_Kor, *P_Sh, *P_Seal;
    DBEdit* E_Room;
    DBText* RzDBStatusPane1;
    QToolButton* B_Zak;
    DBNumEdit* E_PriceDoor;
    DBEdit* E_MatDoor;
    DBCheckBox* CB_Porog;
    DBText *RzDBStatusPane9, *RzDBStatusPane3, *RzDBStatusPane2;
    DBNumEdit *E_HDoor, *E_WDoor;
    DBLookupCombo* CB_Kor;
    DBEdit* E_KorMat;
    DBText *RzDBStatusPane8, *RzDBStatusPane10;
    DBNumEdit *E_KorW, *E_KorSum;
    SpinButtons* RzSpinButtons1;
    DBLookupCombo *E_Ob1, *E_Ob2;
    DBNumEdit *Sum_Ob1, *Sum_Ob2;
    DBCheckBox* CH_KOR_OVAL;
    DBNumEdit* E_KOR_OVAL_SUM;
    DBNumEdit* E_ShNum;
    DBRadioGroup* RG_ShSide;
    DBLookupCombo* CB_SealMod;
    DBNumEdit *E_SEALANT_NUM, *E_SEALANT_SUM;
    QToolButton* B_SealantGet;
    DBText *RzDBStatusPane6, *RzDBStatusPane7;

    // ---- page " Фурнитура "
    QGroupBox *RzPanel7, *RzPanel8, *RzPanel9, *RzPanel5, *RzPanel13;
    DBLookupCombo *CB_Latch, *CB_Hinge, *CB_Lock, *CB_HAND;
    DBNumEdit *E_LATCH_NUM, *E_HINGE_NUM, *E_LOCK_NUM, *E_HAND_NUM;
    DBNumEdit *E_LATCH_SUM, *E_HINGE_SUM, *E_LOCK_SUM, *E_HAND_SUM;
    DBCheckBox *CB_LATCH_SET, *CB_HINGE_SET, *CB_LOCK_SET, *CB_HAND_SET;
    DBNumEdit *E_LATCH_SETSUM, *E_HINGE_SETSUM, *E_LOCK_SETSUM, *E_HAND_SETSUM;
    DBLookupCombo* RzDBLookupComboBox1;
    DBNumEdit *RzDBNumericEdit15, *RzDBNumericEdit16;
    DBText* RzDBStatusPane4;

    // ---- page "Отделка"
    QGroupBox* RzPanel6;
    DBLookupCombo* CB_Furn;
    DBNumEdit *E_FURN_NUM, *E_FurnSum;
    QToolButton* B_FurnGet;
    QPlainTextEdit* M_Otd;

    // ---- page " Услуги "
    DBNumEdit *E_PackSum, *E_NUMFloor, *E_FLOOR_SUM;
    DBCheckBox* CH_INSTALL;
    DBLookupCombo* E_INSTALL_WAY;
    DBNumEdit* E_INSTALL_SUM;
    DBText* RzDBStatusPane5;

    // ---- bottom bar
    QPushButton *B_Add_Door, *B_Del_Door, *B_Ras, *B_Post, *B_Cancel;
    QToolButton* RzToolButton1;
    DBText* RzDBStatusPane18;

public slots:
    // Esc and the "Закрыть" button discard; the title-bar close box asks (FormHide).
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildInformationPage();
    QWidget* buildParametersPage();
    QWidget* buildHardwarePage();
    QWidget* buildFinishingPage();
    QWidget* buildServicesPage();
    QWidget* buildBottomBar();
    void buildGrid();
    void FormShow();
    void FormHide();

    TFData* m_data;
    QDialog* m_modelSelection = nullptr;
    bool m_closeBox = false;
};
