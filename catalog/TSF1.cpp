/*
 * Builds a fixed-size modal dialog with name, material and price boxes and one confirm button
 * wired to accept. ask resets the boxes, centres the dialog over the given widget and runs it
 * through the platform dialogs; the caller then reads name, material and price. One event filter,
 * installed on all three boxes, turns Enter into a move to the next box, swallows non-numeric keys
 * in the price box, and switches the price text between a plain number while focused and the price
 * format otherwise. accept refuses to close while the price text is not a number.
 */
#include "catalog/TSF1.h"

#include "catalog/CatalogTree.h"
#include "data/DisplayFormat.h"
#include "platform/Dialogs.h"
#include "widgets/DBNumEdit.h"
#include "widgets/FormLabels.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Keys a numeric text box takes: whole numbers and a sign.
bool numericKey(const QKeyEvent* key) {
    const QString text = key->text();
    // Keys with no printable text (arrows, Backspace, Delete, shortcuts) pass, so editing keeps
    // working; only typed characters are checked.
    if (text.isEmpty() || !text.at(0).isPrint()) return true;
    for (const QChar c : text)
        if (!c.isDigit() && c != '-' && c != '+') return false;
    return true;
}

} // namespace

TSF1::TSF1(QWidget* parent) : QDialog(parent) {
    setObjectName("SF1");
    setWindowTitle("Ввод");
    ESF_Name = new QLineEdit(this);
    ESF_Name->setObjectName("ESF_Name");
    ESF_Name->setMaxLength(20);
    ESF_Mater = new QLineEdit(this);
    ESF_Mater->setObjectName("ESF_Mater");
    ESF_Mater->setMaxLength(20);
    ESF_Price = new QLineEdit(this);
    ESF_Price->setObjectName("ESF_Price");
    ESF_Price->setAlignment(Qt::AlignRight);
    RzBitBtn1 = new QPushButton("Записать", this);
    RzBitBtn1->setObjectName("RzBitBtn1");
    // Kept from becoming the default button, so Enter is left to the event filter rather than
    // confirming the dialog.
    RzBitBtn1->setAutoDefault(false);
    nameByCaption(RzBitBtn1);
    connect(RzBitBtn1, &QPushButton::clicked, this, &QDialog::accept);

    auto* grid = new QGridLayout(this);
    addLabeled(grid, 0, 0, "Название", ESF_Name);
    addLabeled(grid, 1, 0, "Материал", ESF_Mater);
    addLabeled(grid, 2, 0, "Цена 1 м2", ESF_Price);
    grid->addWidget(RzBitBtn1, 3, 1, Qt::AlignRight);
    for (QLineEdit* edit : {ESF_Name, ESF_Mater, ESF_Price})
        edit->installEventFilter(this);
    // The width is at least 300 pixels, and the size is then fixed.
    setFixedSize(sizeHint().expandedTo(QSize(300, 0)));
}

void TSF1::reset() {
    ESF_Name->clear();
    ESF_Mater->clear();
    ESF_Price->setText(DisplayFormat::formatNumber(0, PriceFormat));
    ESF_Name->setFocus();
}

bool TSF1::ask(QWidget* over) {
    reset();
    if (over) {
        QRect placement(QPoint(), size());
        placement.moveCenter(over->geometry().center());
        move(placement.topLeft());
    }
    return dialogs().runModal(this) == QDialog::Accepted;
}

QString TSF1::name() const {
    return ESF_Name->text();
}

QString TSF1::material() const {
    return ESF_Mater->text();
}

double TSF1::price() const {
    return DBNumEdit::normalized(ESF_Price->text()).toDouble();
}

void TSF1::accept() {
    // A price that is no number is refused with the text kept, not stored as 0.
    const QString number = DBNumEdit::normalized(ESF_Price->text());
    bool ok = number.isEmpty();
    if (!ok) number.toDouble(&ok);
    if (!ok) {
        dialogs().warning(
            QString("«%1» — неверное значение для поля «Цена 1 м2»").arg(ESF_Price->text()));
        ESF_Price->setFocus();
        return;
    }
    QDialog::accept();
}

bool TSF1::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Enter goes on to the next control.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            focusNextChild();
            return true;
        }
        // Returning true swallows the key, so a refused character never reaches the price box.
        if (watched == ESF_Price && !numericKey(key)) return true;
    } else if (watched == ESF_Price &&
               (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        // Plain while typed, in the price format otherwise; a text that is no number stays.
        bool ok = false;
        // On focus in, a price of 1500.5 is shown as "1500.5" (up to 15 significant digits); on
        // focus out it is rewritten in PriceFormat.
        const double value = DBNumEdit::normalized(ESF_Price->text()).toDouble(&ok);
        if (ok)
            ESF_Price->setText(event->type() == QEvent::FocusIn
                                   ? QString::number(value, 'g', 15)
                                   : DisplayFormat::formatNumber(value, PriceFormat));
    }
    return QDialog::eventFilter(watched, event);
}
