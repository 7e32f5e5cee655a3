#pragma once

// Model selection: the catalogue tree over the data module's T_Model with the picture,
// material and price of the entry selected. The window keeps no state: the choice is the
// current record of T_Model when the window closes with "Выбрать".
//
// The caller's contract (the order editor's model button):
//     if (selModel->SelectModel()) { /* T_Model's current record is a model: copy it */ }
// SelectModel() shows the window modally and is true only for "Выбрать" while a model
// (LEVELS 2) is current; "Закрыть", Escape, the close box and "Выбрать" on a section or
// subsection give false, and nothing is changed. T_Model stays where the operator left it
// either way, and the window opens on that entry the next time.

#include <QDialog>

class DBEdit;
class DBImage;
class DBNumEdit;
class QPushButton;
class TDBTreeView;
class TFData;

class TFSelModel : public QDialog {
    Q_OBJECT
public:
    explicit TFSelModel(TFData* data, QWidget* parent = nullptr);

    bool SelectModel();
    // The current entry of T_Model is a model (LEVELS 2), not a section or subsection.
    bool currentIsModel() const;

    TDBTreeView* Tree1;
    DBImage* DBImage1;
    DBEdit* E_Mater;
    DBNumEdit* E_Price;
    QPushButton *B_Ch, *B_Otm;

private:
    TFData* m_data;
};
