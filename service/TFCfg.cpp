/*
 * Builds the settings dialog over the CFG row that TFData exposes through DS_Cfg and T_Cfg.
 * Записать posts a row in edit, and Отмена or Esc cancels it. The pages are built before the
 * buttons are connected. Each time the window is shown, it returns to the first page and sets the
 * order-number spinner's lower bound from the orders already stored. The password button writes a
 * hash into the same row and posts at once, apart from Записать.
 */
#include "service/TFCfg.h"

#include "data/PassHash.h"
#include "data/TFData.h"
#include "platform/Dialogs.h"
#include "platform/WindowPlacement.h"
#include "widgets/DBEdit.h"
#include "widgets/DBMemo.h"
#include "widgets/DBNumEdit.h"
#include "widgets/DBSpinEdit.h"
#include "widgets/FormLabels.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <limits>

namespace {

constexpr int PasswordLength = 15;
const char* const AmountFormat = ",0.00;(,0.00)";

// With auto-default off on every button, Enter inside the dialog presses none of them.
QPushButton* makeButton(QWidget* parent, const char* name, const QString& caption,
                        const QString& hint = {}) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setToolTip(hint);
    button->setAutoDefault(false);
    nameByCaption(button);
    return button;
}

QLineEdit* makePasswordEdit(QWidget* parent, const char* name) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setMaxLength(PasswordLength);
    edit->setEchoMode(QLineEdit::Password);
    return edit;
}

} // namespace

TFCfg::TFCfg(SettingsStore& store, TFData* data, QWidget* parent) : QDialog(parent), m_data(data) {
    setObjectName("FCfg");
    setWindowTitle("Настройка");

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName("PageControl1");
    TabSheet1 = buildRequisites();
    TabSheet2 = buildPrices();
    PageControl1->addTab(TabSheet1, "Реквизиты");
    PageControl1->addTab(TabSheet2, "Установки");

    B_Post = makeButton(this, "B_Post", "Записать", "Записать изменения");
    B_Cancel = makeButton(this, "B_Cancel", "Отмена", "Отмена изменений");
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(B_Post);
    buttons->addWidget(B_Cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1);
    layout->addLayout(buttons);
    // The size is fixed at what the layout asks for once both pages are filled, so the dialog
    // cannot be resized.
    setFixedSize(sizeHint());

    connect(B_Post, &QPushButton::clicked, this, &TFCfg::B_PostClick);
    connect(B_Cancel, &QPushButton::clicked, this, &TFCfg::B_CancelClick);
    // This connection can only be made here, because RzBitBtn1 is created inside buildPrices,
    // which runs above.
    connect(RzBitBtn1, &QPushButton::clicked, this, &TFCfg::RzBitBtn1Click);
    WindowPlacement::attach(this, store, "FCFG", false);
}

QWidget* TFCfg::buildRequisites() {
    auto* page = new QWidget;
    page->setObjectName("TabSheet1");
    // m_data is used without a null check, so this dialog needs a TFData. Every edit on both pages
    // is bound to this one source.
    DataSource* source = m_data->DS_Cfg;
    RzDBEdit1 = new DBEdit("RzDBEdit1", source, "NAME", page);
    RzDBEdit2 = new DBEdit("RzDBEdit2", source, "ADDRESS", page);
    RzDBEdit3 = new DBEdit("RzDBEdit3", source, "INN", page);
    RzDBEdit4 = new DBEdit("RzDBEdit4", source, "KPP", page);
    RzDBEdit5 = new DBEdit("RzDBEdit5", source, "PHONE", page);
    RzDBMemo1 = new DBMemo("RzDBMemo1", source, "BANK", page);
    RzDBEdit6 = new DBEdit("RzDBEdit6", source, "CHEEF", page);
    // The bank memo is made as tall as three single-line edits.
    RzDBMemo1->setFixedHeight(RzDBEdit1->sizeHint().height() * 3);
    // Only the long text fields get the 360-pixel minimum; INN and KPP keep their natural width.
    for (DBEdit* edit : {RzDBEdit1, RzDBEdit2, RzDBEdit5, RzDBEdit6}) edit->setMinimumWidth(360);

    auto* grid = new QGridLayout(page);
    addLabeled(grid, 0, 0, "Название", RzDBEdit1);
    addLabeled(grid, 1, 0, "Адрес", RzDBEdit2);
    addLabeled(grid, 2, 0, "ИНН", RzDBEdit3);
    addLabeled(grid, 3, 0, "КПП", RzDBEdit4);
    addLabeled(grid, 4, 0, "Телефон/Факс", RzDBEdit5);
    addLabeled(grid, 5, 0, "Банковские реквизиты", RzDBMemo1);
    addLabeled(grid, 6, 0, "Руководитель", RzDBEdit6);
    // The empty row below the last field takes the spare height, so the fields stay at the top.
    grid->setRowStretch(7, 1);
    return page;
}

QWidget* TFCfg::buildPrices() {
    auto* page = new QWidget;
    page->setObjectName("TabSheet2");
    DataSource* source = m_data->DS_Cfg;

    auto* prices = new QGroupBox("Расценки", page);
    prices->setObjectName("RzGroupBox1");
    E_LATCH = new DBNumEdit("E_LATCH", source, "LATCH_SETSUM", prices);
    E_HINGE = new DBNumEdit("E_HINGE", source, "HINGE_SETSUM", prices);
    E_LOCK = new DBNumEdit("E_LOCK", source, "LOCK_SETSUM", prices);
    E_HAND = new DBNumEdit("E_HAND", source, "HAND_SETSUM", prices);
    RzDBNumericEdit1 = new DBNumEdit("RzDBNumericEdit1", source, "FLOOR_UPSUM", prices);
    auto* priceGrid = new QGridLayout(prices);
    const struct {
        const char* label;
        DBNumEdit* edit;
    } rows[] = {{"Цена установки шпингалета", E_LATCH},
                {"Цена установки петли", E_HINGE},
                {"Цена установки замка", E_LOCK},
                {"Цена установки ручки", E_HAND},
                {"Цена подъема на 1 этаж", RzDBNumericEdit1}};
    int row = 0;
    // The rows appear in the order of the array, one grid row each, from row 0 to row 4.
    for (const auto& r : rows) {
        r.edit->setDisplayFormat(AmountFormat);
        r.edit->setAlignment(Qt::AlignRight);
        addLabeled(priceGrid, row++, 0, QString::fromUtf8(r.label), r.edit);
    }

    // The spinner is created on the page itself, outside both group boxes, and sits in its own row
    // between them.
    RzDBSpinEdit1 = new DBSpinEdit("RzDBSpinEdit1", source, "NUMBERS", page);
    RzDBSpinEdit1->setAlignment(Qt::AlignRight);
    auto* numberRow = new QHBoxLayout;
    numberRow->addWidget(makeLabel("№ п/п", RzDBSpinEdit1, page));
    numberRow->addWidget(RzDBSpinEdit1);
    numberRow->addStretch(1);

    auto* access = new QGroupBox("Доступ", page);
    access->setObjectName("RzGroupBox2");
    E_Pass1 = makePasswordEdit(access, "E_Pass1");
    E_Pass2 = makePasswordEdit(access, "E_Pass2");
    RzBitBtn1 = makeButton(access, "RzBitBtn1", "Сменить пароль");
    auto* accessGrid = new QGridLayout(access);
    addLabeled(accessGrid, 0, 0, "Пароль", E_Pass1);
    addLabeled(accessGrid, 1, 0, "Повтор", E_Pass2);
    accessGrid->addWidget(RzBitBtn1, 2, 1);

    auto* layout = new QVBoxLayout(page);
    layout->addWidget(prices);
    layout->addLayout(numberRow);
    layout->addWidget(access);
    layout->addStretch(1);
    return page;
}

void TFCfg::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormShow();
}

void TFCfg::FormShow() {
    // The dialog always opens on the requisites page, whichever page was shown last.
    PageControl1->setCurrentIndex(0);
    guarded([this] {
        // Example: with orders numbered up to 120, the spinner can step from 120 upward. With no
        // connection the bound is 0.
        RzDBSpinEdit1->setStepRange(highestOrderNumber(), std::numeric_limits<int>::max());
    });
}

int TFCfg::highestOrderNumber() const {
    // Without a connection no query runs. An empty result also gives 0.
    if (!m_data->connected()) return 0;
    const QList<fb::Row> rows = m_data->Conn1.query("SELECT MAX(NUMBERS) FROM ORDERS");
    return rows.isEmpty() ? 0 : rows.first().value(0).toInt();
}

void TFCfg::B_PostClick() {
    // The window closes whatever the post gives: a refused row stays in edit with the input.
    accept();
    guarded([this] {
        // Only a row in edit is posted; an untouched row has nothing to post.
        if (m_data->T_Cfg->isEditing()) m_data->T_Cfg->post();
    });
}

void TFCfg::B_CancelClick() {
    guarded([this] {
        // A row in edit has its changes cancelled before the dialog is rejected, so the row
        // returns to its stored values.
        if (m_data->T_Cfg->isEditing()) m_data->T_Cfg->cancel();
    });
    QDialog::reject();
}

// Esc is "Отмена"; closing by the title bar neither posts nor cancels.
void TFCfg::keyPressEvent(QKeyEvent* event) {
    // Only a bare Esc is taken over. Esc with a modifier, and every other key, get the normal
    // dialog handling.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        B_CancelClick();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TFCfg::RzBitBtn1Click() {
    // Nothing is written when the two fields differ.
    if (E_Pass1->text() != E_Pass2->text()) {
        dialogs().error("Не совпадают пароли!");
        return;
    }
    const bool changed = guarded([this] {
        Dataset* cfg = m_data->T_Cfg;
        // The row goes into edit only if it is not already there, so pending changes to requisites
        // or prices are posted together with the password.
        if (!cfg->isEditing()) cfg->edit();
        m_data->T_CfgPASS->setValue(PassHash(E_Pass1->text()));
        cfg->post();
    });
    // The confirmation is shown only when guarded reports that the change went through.
    if (changed) dialogs().information("Пароль изменен", "Доступ");
}
