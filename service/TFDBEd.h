#pragma once

// The table editor: any table or view of the database, chosen from a list, browsed and edited
// row by row in a grid, without the checks of the program's own windows. From here the
// operator also runs SQL scripts and reconnects to the database.

#include "data/TFData.h"

#include <QDialog>

class DBGrid;
class DBNavigator;
class QListWidget;
class QSplitter;
class QToolButton;
class SettingsStore;
class StatusPane;
class TFScript;

class TFDBEd : public QDialog {
    Q_OBJECT
public:
    TFDBEd(SettingsStore& store, TFData* data, QWidget* parent = nullptr);
    ~TFDBEd() override;

    // The settings the program connected with; "Переподключить" connects with them again.
    void setConnectionSettings(const DatabaseSettings& settings) { m_settings = settings; }
    void setScriptRunner(TFScript* script) { m_script = script; }

    void FormActivate();
    void LBox1DblClick();
    void T_DbedAfterPost(Dataset&);
    void RzToolButton1Click();
    void RzToolbarButton1Click();

    // Ends the program after a refused password on reconnecting; the message has been shown.
    std::function<void()> endProgram;

    static QString stateCaption(DatasetState state);

    Dataset* T_Dbed;
    DataSource* DS_Dbed;
    QListWidget* LBox1;
    QSplitter* Splitter1;
    DBNavigator* RzDBNavigator1;
    QToolButton *RzToolButton1, *RzToolbarButton1;
    DBGrid* RzDBGrid1;
    StatusPane *L_Table, *RzDBStateStatus1;

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool confirmDelete(const QString& text);
    void closeTable();

    TFData* m_data;
    TFScript* m_script = nullptr;
    DatabaseSettings m_settings;
};
