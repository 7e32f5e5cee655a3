#pragma once

// The door model catalogue: sections, subsections and models in MODELS, edited through the
// data module's T_Model. The tree's selection is the current entry; edit mode ("Изменить" /
// "Записать") holds the entry while its fields are edited.

#include <QDialog>

class DBEdit;
class DBImage;
class DBNumEdit;
class QAction;
class QMenu;
class QPushButton;
class SettingsStore;
class TDBTreeView;
class TFData;
class TSF1;

class TFModel : public QDialog {
    Q_OBJECT
public:
    TFModel(SettingsStore& store, TFData* data, QWidget* parent = nullptr);

    // The selection window's tree, kept Busy together with this window's own (set once both
    // windows exist; a tree handed in during edit mode is held at once).
    void setSelectionTree(TDBTreeView* tree);

    void N_Add1Click();
    void N_Add2Click();
    void N_Add3Click();
    void B_DelClick();
    void B_ChClick();
    void N_AddPClick();
    void N_ClrPClick();
    bool inEditMode() const;

    TDBTreeView* Tree1;
    QPushButton *B_Add, *B_Del, *B_Ch, *B_Otm;
    DBImage* DBImage1;
    DBEdit *E_Name, *E_Mater;
    DBNumEdit* E_Price;
    QMenu *BPop1, *BPop2;
    QAction *N_Add1, *N_Add2, *N_Add3, *N_AddP, *N_ClrP;
    TSF1* SF1;

protected:
    void showEvent(QShowEvent* event) override;

private:
    class BusyBracket;
    void FormShow();
    void setBusy(bool busy);
    int currentLevel() const;
    // Appends an entry under parent and posts it; a failed post leaves no half-made record.
    void appendEntry(int parent, int level, const QString& name, const QString& material = {},
                     double price = 0, bool withModelFields = false);

    TFData* m_data;
    TDBTreeView* m_selectionTree = nullptr;
};
