#pragma once

// The connection configuration window: where the database, the client library and the server
// are. What it writes is read at the next start; the running connection stays as it is.

#include "platform/ConnectionSettings.h"

#include <QDialog>

#include <functional>

class QLineEdit;
class QPushButton;
class QToolButton;
class SettingsStore;
class TFData;

class TFIni : public QDialog {
    Q_OBJECT
public:
    TFIni(SettingsStore& store, TFData* data, QWidget* parent = nullptr);

    // The values read at start-up, shown each time the window opens.
    void setStartupSettings(const ConnectionSettings& settings) { m_startup = settings; }
    void fillFromStartup();

    // "Программа будет закрыта.": new connection settings are written and the program ends.
    static void warnProgramCloses();

    void Fe1ButtonClick();
    void Fe2ButtonClick();
    void B_IniClick();
    void RzToolbarButton1Click();
    // Opens the table editor; set by the start-up once that window exists.
    std::function<void()> openTableEditor;

    QLineEdit *Fe1, *Fe2, *Fe3;
    QToolButton* RzToolbarButton1;
    QPushButton *B_Ini, *RzBitBtn1;

private:
    void browse(QLineEdit* edit, const QString& filter);

    SettingsStore& m_store;
    TFData* m_data;
    ConnectionSettings m_startup;
};
