#pragma once

// The script runner: an SQL script typed or loaded from a file is run on the connection the
// way the upgrade scripts are; failing statements go to "err.log" and are skipped.

#include "platform/Dialogs.h"

#include <QDialog>

class QPlainTextEdit;
class QPushButton;
class SettingsStore;
class TFData;

class TFScript : public QDialog {
    Q_OBJECT
public:
    TFScript(SettingsStore& store, TFData* data, QWidget* parent = nullptr);

    void B_OpenClick();
    void B_RunClick();

    QPlainTextEdit* M1;
    QPushButton *B_Open, *B_Run;
    FileRequest OD1;

private:
    TFData* m_data;
};
