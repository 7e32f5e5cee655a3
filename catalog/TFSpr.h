#pragma once

// The reference books: the eleven price lists from which the order editor takes hardware,
// glass, finishing, casing, frame, installation and delivery prices. One tab per list picks
// the data module's dataset that the single grid and its navigator show and edit in place.

#include <QDialog>

class DBGrid;
class DBNavigator;
class DataSource;
class Dataset;
class QPushButton;
class SettingsStore;
class TFData;
class TabStrip;

class TFSpr : public QDialog {
    Q_OBJECT
public:
    static constexpr int TabCount = 11;

    TFSpr(SettingsStore& store, TFData* data, QWidget* parent = nullptr);

    void FormShow();
    void Tab_SprChange(int index);
    void RzBitBtn2Click();
    // The dataset a tab shows; nullptr outside the tabs.
    Dataset* datasetOfTab(int index) const;

    TabStrip* Tab_Spr;
    DBGrid* RzDBGrid1;
    DBNavigator* RzDBNavigator1;
    QPushButton* RzBitBtn2;
    // The window's own binding point of the grid and the navigator (not the data module's
    // source of T_Furn).
    DataSource* DS_Furn;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    TFData* m_data;
    int m_shownTab = 0;
};
