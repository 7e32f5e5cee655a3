/*
 * Shows an editor for an SQL script with Open and Run buttons; its placement is stored under
 * "SCRIPT". Open reads a chosen file into the editor. Run ignores blank text and refuses when not
 * connected. Otherwise it hands the whole text to TFData::Q_Upd, which returns the number of
 * failing statements. It then closes the dialog and reports completion, adding that count and the
 * error log path when any statement failed.
 */
#include "service/TFScript.h"

#include "data/ReadFile.h"
#include "data/ScriptRunner.h"
#include "data/TFData.h"
#include "platform/WindowPlacement.h"
#include "service/CodeMemo.h"
#include "service/NotConnected.h"

#include <algorithm>

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFScript::TFScript(SettingsStore& store, TFData* data, QWidget* parent)
    : QDialog(parent), m_data(data) {
    setObjectName("FScript");
    setWindowTitle("Скрипт");
    resize(600, 450);
    auto* layout = new QVBoxLayout(this);
    M1 = makeCodeMemo(this, "M1", "Скрипт");
    layout->addWidget(M1, 1);
    auto* buttons = new QHBoxLayout;
    B_Open = new QPushButton("Открыть", this);
    B_Open->setObjectName("B_Open");
    B_Run = new QPushButton("Выполнить", this);
    B_Run->setObjectName("B_Run");
    // Without auto-default neither button becomes the dialog's default, so Enter does not trigger
    // Open or Run.
    B_Open->setAutoDefault(false);
    B_Run->setAutoDefault(false);
    buttons->addStretch(1);
    buttons->addWidget(B_Open);
    buttons->addWidget(B_Run);
    layout->addLayout(buttons);

    OD1.defaultExtension = "sql";
    OD1.filter = "SQL|*.sql|ALL|*.*";

    connect(B_Open, &QPushButton::clicked, this, &TFScript::B_OpenClick);
    connect(B_Run, &QPushButton::clicked, this, &TFScript::B_RunClick);
    WindowPlacement::attach(this, store, "SCRIPT", true);
}

void TFScript::B_OpenClick() {
    const QString name = dialogs().openFile(OD1);
    if (name.isEmpty()) return;
    // The editor text is replaced only after readWholeFile and scriptText have both returned
    // inside guarded.
    guarded([&] { M1->setPlainText(scriptText(readWholeFile(name))); });
}

void TFScript::B_RunClick() {
    const QString script = M1->toPlainText();
    // Blanks and control characters alone are no script.
    if (std::all_of(script.begin(), script.end(),
                    [](QChar c) { return c.unicode() <= 0x20 || c.isSpace(); }))
        return;
    if (!m_data || !m_data->connected()) {
        dialogs().error(notConnectedText());
        return;
    }
    int failed = 0;
    // If guarded reports failure, the dialog stays open with the script and nothing more is shown.
    // For example, two failing statements give "Выполнено" followed by a line with 2 and the log
    // path.
    if (!guarded([&] { failed = m_data->Q_Upd(script); })) return;
    accept();
    // Failing statements were skipped; the operator is told how many and where they are.
    QString text = "Выполнено";
    if (failed > 0)
        text += QString("\nНе выполнено операторов: %1 (см. %2)")
                    .arg(failed)
                    .arg(m_data->errorLogPath());
    dialogs().plain(text);
}
