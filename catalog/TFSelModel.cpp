/*
 * Builds the model selection dialog: a catalogue tree and a read-only picture, material and price,
 * all bound to DS_Model, with "Выбрать" accepting and "Закрыть" rejecting. SelectModel runs the
 * dialog modally and then checks that T_Model's current record is a model.
 */
#include "catalog/TFSelModel.h"

#include "catalog/CatalogTree.h"
#include "catalog/TDBTreeView.h"
#include "data/TFData.h"
#include "platform/Dialogs.h"
#include "widgets/DBEdit.h"
#include "widgets/DBImage.h"
#include "widgets/DBNumEdit.h"
#include "widgets/FormLabels.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QToolTip>

TFSelModel::TFSelModel(TFData* data, QWidget* parent) : QDialog(parent), m_data(data) {
    setObjectName("FSelModel");
    setWindowTitle("Выбор модели");

    Tree1 = makeCatalogTree(this, "Выбор модели");
    Tree1->setDataSource(data->DS_Model);

    DBImage1 = new DBImage("DBImage1", data->DS_Model, "PICT", this);
    DBImage1->setAccessibleName("Рисунок");
    DBImage1->setMinimumSize(200, 200);
    E_Mater = new DBEdit("E_Mater", data->DS_Model, "MATERIAL", this);
    E_Price = new DBNumEdit("E_Price", data->DS_Model, "PRICE", this);
    E_Price->setDisplayFormat(PriceFormat);
    // Shown, not edited: on the tooltip's colour.
    for (DBEdit* edit : {E_Mater, static_cast<DBEdit*>(E_Price)}) {
        edit->setReadOnly(true);
        QPalette palette = edit->palette();
        palette.setColor(QPalette::Base, QToolTip::palette().color(QPalette::ToolTipBase));
        palette.setColor(QPalette::Text, QToolTip::palette().color(QPalette::ToolTipText));
        edit->setPalette(palette);
    }

    B_Ch = new QPushButton("Выбрать", this);
    B_Ch->setObjectName("B_Ch");
    // As the default button, "Выбрать" is pressed by Enter anywhere in the dialog, which accepts
    // the current entry.
    B_Ch->setDefault(true);
    B_Otm = new QPushButton("Закрыть", this);
    B_Otm->setObjectName("B_Otm");
    nameByCaption(B_Ch);
    nameByCaption(B_Otm);
    connect(B_Ch, &QPushButton::clicked, this, &QDialog::accept);
    connect(B_Otm, &QPushButton::clicked, this, &QDialog::reject);

    auto* fields = new QGridLayout;
    fields->addWidget(DBImage1, 0, 0, 1, 2);
    addLabeled(fields, 1, 0, "Материал", E_Mater);
    addLabeled(fields, 2, 0, "Цена 1 м2", E_Price);
    fields->setRowStretch(0, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(B_Ch);
    buttons->addWidget(B_Otm);
    auto* grid = new QGridLayout(this);
    grid->addWidget(Tree1, 0, 0);
    grid->addLayout(fields, 0, 1);
    grid->addLayout(buttons, 1, 0, 1, 2);
    grid->setColumnStretch(0, 1);
    resize(560, 400);
}

bool TFSelModel::currentIsModel() const {
    const Dataset* models = m_data->T_Model;
    // Each test guards the next: an inactive dataset or a negative recNo gives false before LEVELS
    // is read, and a null LEVELS is never read as a number. For example, a subsection (LEVELS 1)
    // gives false.
    return models->isActive() && models->recNo() >= 0 && !m_data->T_ModelLEVELS->isNull() &&
           m_data->T_ModelLEVELS->asInteger() == ModelLevel;
}

bool TFSelModel::SelectModel() {
    // currentIsModel is evaluated only after an accept; Escape, "Закрыть" or the close box give
    // false at once.
    return dialogs().runModal(this) == QDialog::Accepted && currentIsModel();
}
