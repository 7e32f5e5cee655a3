/*
 * Builds the connection configuration dialog: three path edits for the database, the client
 * library and the server, browse actions on the first two, and a row of buttons to open the table
 * editor, write the settings or close. The caller sets the start-up values and calls
 * fillFromStartup to put them into the edits. B_IniClick writes the three texts through
 * saveConnectionSettings into the SettingsStore. It shows the closing warning only when there is
 * no TFData or it is not connected, and then accepts. The table-editor button only calls the
 * openTableEditor callback, so it does nothing until that callback is set.
 */
#include "service/TFIni.h"

#include "data/TFData.h"
#include "platform/Dialogs.h"
#include "platform/SettingsStore.h"

#include <QAction>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>

namespace {

// The object name is what findChild lookups use to find the edit. The tooltip carries the field's
// meaning, since the edit itself has no text.
QLineEdit* makeEdit(QWidget* parent, const char* name, const QString& hint) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setToolTip(hint);
    edit->setMinimumWidth(320);
    return edit;
}

} // namespace

TFIni::TFIni(SettingsStore& store, TFData* data, QWidget* parent)
    : QDialog(parent), m_store(store), m_data(data) {
    setObjectName("FIni");
    setWindowTitle("Конфигурация");
    auto* grid = new QGridLayout(this);
    Fe1 = makeEdit(this, "Fe1", "Путь к базе данных");
    Fe2 = makeEdit(this, "Fe2", "Путь к клиентской библиотеке");
    Fe3 = makeEdit(this, "Fe3", "Путь к серверу");
    // Pairs each label text with its edit so the loop lays them out as rows 0 to 2, label in
    // column 0 and edit in column 1. When the loop ends, row is 3, the row the button bar goes
    // into.
    const struct {
        const char* label;
        QLineEdit* edit;
    } rows[] = {{"База данных", Fe1}, {"Клиентская библиотека", Fe2}, {"Сервер", Fe3}};
    int row = 0;
    for (const auto& r : rows) {
        auto* label = new QLabel(QString::fromUtf8(r.label), this);
        // The buddy gives the label's mnemonic to the edit, and the accessible name lets the edit
        // be found by the label's text.
        label->setBuddy(r.edit);
        r.edit->setAccessibleName(label->text());
        grid->addWidget(label, row, 0);
        grid->addWidget(r.edit, row++, 1);
    }
    const QIcon browseIcon = style()->standardIcon(QStyle::SP_DirOpenIcon);
    // Only the database and the client library get a browse action; the server path is typed by
    // hand.
    auto* browse1 = Fe1->addAction(browseIcon, QLineEdit::TrailingPosition);
    browse1->setObjectName("Fe1Button");
    browse1->setToolTip("Выбрать файл");
    auto* browse2 = Fe2->addAction(browseIcon, QLineEdit::TrailingPosition);
    browse2->setObjectName("Fe2Button");
    browse2->setToolTip("Выбрать файл");
    connect(browse1, &QAction::triggered, this, &TFIni::Fe1ButtonClick);
    connect(browse2, &QAction::triggered, this, &TFIni::Fe2ButtonClick);

    auto* buttons = new QHBoxLayout;
    RzToolbarButton1 = new QToolButton(this);
    RzToolbarButton1->setObjectName("RzToolbarButton1");
    RzToolbarButton1->setIcon(QIcon(":/assets/find.png"));
    RzToolbarButton1->setToolTip("Просмотр базы");
    RzToolbarButton1->setAccessibleName("Просмотр базы");
    B_Ini = new QPushButton("Записать", this);
    B_Ini->setObjectName("B_Ini");
    B_Ini->setToolTip("Записать настройки");
    RzBitBtn1 = new QPushButton("Закрыть", this);
    RzBitBtn1->setObjectName("RzBitBtn1");
    RzBitBtn1->setToolTip("Выход");
    buttons->addWidget(RzToolbarButton1);
    buttons->addStretch(1);
    buttons->addWidget(B_Ini);
    buttons->addWidget(RzBitBtn1);
    grid->addLayout(buttons, row, 0, 1, 2);
    // Fixed to the size hint of the finished layout, so the dialog cannot be resized.
    setFixedSize(sizeHint());

    connect(RzToolbarButton1, &QToolButton::clicked, this, &TFIni::RzToolbarButton1Click);
    connect(B_Ini, &QPushButton::clicked, this, &TFIni::B_IniClick);
    connect(RzBitBtn1, &QPushButton::clicked, this, &QDialog::reject);
}

void TFIni::fillFromStartup() {
    Fe1->setText(m_startup.database);
    Fe2->setText(m_startup.clientLibrary);
    Fe3->setText(m_startup.server);
}

// Starts the file dialog at the edit's current text. An empty answer, as on cancel, leaves the
// edit unchanged; a chosen file is stored as an absolute path.
void TFIni::browse(QLineEdit* edit, const QString& filter) {
    FileRequest request;
    request.filter = filter;
    request.initialPath = edit->text();
    const QString chosen = dialogs().openFile(request);
    if (!chosen.isEmpty()) edit->setText(QFileInfo(chosen).absoluteFilePath());
}

void TFIni::Fe1ButtonClick() {
    // The filter is a "label|pattern" pair; only a file with this exact name is offered.
    browse(Fe1, "VANTOR.GDB|VANTOR.GDB ");
}

void TFIni::Fe2ButtonClick() {
    browse(Fe2, "libfbclient.so*|libfbclient.so*");
}

// If guarded reports that writing failed, the dialog stays open with the edited values.
void TFIni::B_IniClick() {
    const bool written = guarded([this] {
        saveConnectionSettings(m_store, {Fe1->text(), Fe2->text(), Fe3->text()});
    });
    if (!written) return;
    // The warning depends on the live connection, not on what was written; the dialog is accepted
    // either way.
    if (!m_data || !m_data->connected()) warnProgramCloses();
    accept();
}

void TFIni::warnProgramCloses() {
    dialogs().warning("Программа будет закрыта.", "Выход");
}

// An empty callback makes the button a no-op.
void TFIni::RzToolbarButton1Click() {
    if (openTableEditor) openTableEditor();
}
