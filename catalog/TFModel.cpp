/*
 * Builds and runs the model catalogue dialog: a tree over DS_Model on the left, a picture and
 * field editors bound to the same data source on the right, and add, delete and change buttons
 * below. Each addition goes through appendEntry, which holds Tree1 and the selection window's tree
 * Busy while a record is appended and posted, then rebuilds Tree1 with Reposition. B_Ch switches
 * edit mode by its caption, enabling the editors and holding both trees Busy until it is pressed
 * again. Showing the window moves T_Model to its first record and rebuilds the tree.
 */
#include "catalog/TFModel.h"

#include "catalog/CatalogTree.h"
#include "catalog/TDBTreeView.h"
#include "catalog/TSF1.h"
#include "data/ReadFile.h"
#include "data/TFData.h"
#include "platform/Dialogs.h"
#include "platform/PasswordPrompt.h"
#include "platform/WindowPlacement.h"
#include "widgets/DBEdit.h"
#include "widgets/DBImage.h"
#include "widgets/DBNumEdit.h"
#include "widgets/FormLabels.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// These captions also hold the edit-mode state: inEditMode compares B_Ch's text with SaveCaption,
// so whatever caption B_Ch shows decides the mode.
const QString ChangeCaption = QStringLiteral("Изменить");
const QString SaveCaption = QStringLiteral("Записать");

// The name of a new section or subsection; false when the operator cancels.
bool askName(QString& name) {
    name.clear();
    return PasswordPrompt("Ввод", "Введите значение", name, QChar());
}

// Auto-default is turned off so that Enter in the dialog does not press whichever of these buttons
// last had focus.
QPushButton* makeButton(QWidget* parent, const char* name, const QString& caption) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setAutoDefault(false);
    nameByCaption(button);
    return button;
}

} // namespace

// Both catalogue trees ignore the dataset while a record is half made; they are released
// again whatever happens inside.
class TFModel::BusyBracket {
public:
    // The destructor clears Busy on both trees even when append, setValue or post throws inside
    // the bracket's scope.
    explicit BusyBracket(TFModel* window) : m_window(window) { m_window->setBusy(true); }
    ~BusyBracket() { m_window->setBusy(false); }
    BusyBracket(const BusyBracket&) = delete;
    BusyBracket& operator=(const BusyBracket&) = delete;

private:
    TFModel* m_window;
};

TFModel::TFModel(SettingsStore& store, TFData* data, QWidget* parent)
    : QDialog(parent), m_data(data) {
    setObjectName("FModel");
    setWindowTitle("Модели");

    Tree1 = makeCatalogTree(this, "Модели");
    BPop1 = new QMenu(this);
    BPop1->setObjectName("BPop1");
    N_Add1 = BPop1->addAction("Добавить раздел");
    N_Add1->setObjectName("N_Add1");
    N_Add2 = BPop1->addAction("Добавить подраздел");
    N_Add2->setObjectName("N_Add2");
    N_Add3 = BPop1->addAction("Добавить модель");
    N_Add3->setObjectName("N_Add3");
    // For a tree, which is a scroll area, Qt reports the request position in viewport coordinates,
    // so the point is mapped from the viewport and not from the tree.
    Tree1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Tree1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { BPop1->popup(Tree1->viewport()->mapToGlobal(at)); });

    DBImage1 = new DBImage("DBImage1", data->DS_Model, "PICT", this);
    DBImage1->setAccessibleName("Рисунок");
    DBImage1->setMinimumSize(220, 220);
    BPop2 = new QMenu(this);
    BPop2->setObjectName("BPop2");
    N_AddP = BPop2->addAction("Добавить");
    N_AddP->setObjectName("N_AddP");
    N_ClrP = BPop2->addAction("Очистить");
    N_ClrP->setObjectName("N_ClrP");
    DBImage1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(DBImage1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { BPop2->popup(DBImage1->mapToGlobal(at)); });
    // A double-click on the picture does the same as "Добавить" in BPop2, with the same level and
    // edit-mode checks.
    connect(DBImage1, &DBImage::doubleClicked, this, &TFModel::N_AddPClick);

    E_Name = new DBEdit("E_Name", data->DS_Model, "NAME", this);
    E_Mater = new DBEdit("E_Mater", data->DS_Model, "MATERIAL", this);
    E_Price = new DBNumEdit("E_Price", data->DS_Model, "PRICE", this);
    E_Price->setDisplayFormat(PriceFormat);
    // The editors start disabled, and only B_ChClick enables them, so fields can be typed into
    // only in edit mode.
    for (DBEdit* edit : {E_Name, E_Mater, static_cast<DBEdit*>(E_Price)})
        edit->setEnabled(false);

    B_Add = makeButton(this, "B_Add", "Добавить");
    // B_Add opens BPop1 as a drop-down, the same menu the tree shows on a right-click.
    B_Add->setMenu(BPop1);
    B_Del = makeButton(this, "B_Del", "Удалить");
    B_Ch = makeButton(this, "B_Ch", ChangeCaption);
    B_Otm = makeButton(this, "B_Otm", "Закрыть");

    auto* fields = new QGridLayout;
    fields->addWidget(DBImage1, 0, 0, 1, 2);
    addLabeled(fields, 1, 0, "Название", E_Name);
    addLabeled(fields, 2, 0, "Материал", E_Mater);
    addLabeled(fields, 3, 0, "Цена 1 м2", E_Price);
    fields->setRowStretch(0, 1);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* button : {B_Add, B_Del})
        buttons->addWidget(button);
    buttons->addStretch(1);
    for (QPushButton* button : {B_Ch, B_Otm})
        buttons->addWidget(button);
    auto* grid = new QGridLayout(this);
    grid->addWidget(Tree1, 0, 0);
    grid->addLayout(fields, 0, 1);
    grid->addLayout(buttons, 1, 0, 1, 2);
    grid->setColumnStretch(0, 1);
    resize(600, 440);

    // SF1 collects the name, material and price of a new model for N_Add3Click.
    SF1 = new TSF1(this);

    connect(N_Add1, &QAction::triggered, this, &TFModel::N_Add1Click);
    connect(N_Add2, &QAction::triggered, this, &TFModel::N_Add2Click);
    connect(N_Add3, &QAction::triggered, this, &TFModel::N_Add3Click);
    connect(N_AddP, &QAction::triggered, this, &TFModel::N_AddPClick);
    connect(N_ClrP, &QAction::triggered, this, &TFModel::N_ClrPClick);
    connect(B_Del, &QPushButton::clicked, this, &TFModel::B_DelClick);
    connect(B_Ch, &QPushButton::clicked, this, &TFModel::B_ChClick);
    connect(B_Otm, &QPushButton::clicked, this, &QDialog::reject);

    // Bound last: the tree is built once, with every control in place.
    Tree1->setDataSource(data->DS_Model);
    WindowPlacement::attach(this, store, "model", true);
}

void TFModel::setSelectionTree(TDBTreeView* tree) {
    m_selectionTree = tree;
    if (m_selectionTree && inEditMode()) m_selectionTree->setBusy(true);
}

// Both trees share DS_Model, so both are switched together; a tree that was not Busy would rebuild
// or move T_Model's cursor while the other window changes the record.
void TFModel::setBusy(bool busy) {
    Tree1->setBusy(busy);
    if (m_selectionTree) m_selectionTree->setBusy(busy);
}

// LEVELS of the current entry; an empty one (an entry made with the tree's Insert key)
// counts as a section.
int TFModel::currentLevel() const {
    // For example, a current model gives ModelLevel (LEVELS 2), and N_Add2Click and N_Add3Click
    // then return at once; a negative recNo yields SectionLevel without reading LEVELS.
    return m_data->T_Model->recNo() >= 0 ? m_data->T_ModelLEVELS->asInteger() : SectionLevel;
}

// No separate flag is kept: edit mode is read from B_Ch's caption.
bool TFModel::inEditMode() const {
    return B_Ch->text() == SaveCaption;
}

void TFModel::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    guarded([this] { FormShow(); });
}

void TFModel::FormShow() {
    // Each showing starts from the first record, so the window does not open on whatever entry
    // another window left current.
    m_data->T_Model->first();
    Tree1->RebuildTree(true);
}

void TFModel::appendEntry(int parent, int level, const QString& name, const QString& material,
                          double price, bool withModelFields) {
    Dataset* models = m_data->T_Model;
    {
        BusyBracket busy(this);
        models->append();
        try {
            m_data->T_ModelID_PARENT->setValue(parent);
            m_data->T_ModelLEVELS->setValue(level);
            m_data->T_ModelNAME->setValue(name);
            // MATERIAL and PRICE are set only for models; sections and subsections keep the values
            // that append gave them.
            if (withModelFields) {
                models->fieldByName("MATERIAL")->setValue(material);
                models->fieldByName("PRICE")->setValue(price);
            }
            models->post();
        } catch (...) {
            // The record is cancelled only while it is still in Insert state, so a failure after
            // the dataset has left Insert does not touch its state; the exception then goes on to
            // the caller.
            if (models->state() == DatasetState::Insert) models->cancel();
            throw;
        }
    }
    // The rebuild comes after the bracket's scope has released both trees; they ignored the
    // dataset's notifications during the append and catch up here.
    Tree1->RebuildTree(true);
}

// A section always goes to the top level (parent 0), whatever entry is current.
void TFModel::N_Add1Click() {
    QString name;
    if (!askName(name)) return;
    guarded([&] { appendEntry(0, SectionLevel, name); });
}

// The action is refused only when the current entry is a model; otherwise the new entry's parent
// is the current record's ID_MODEL.
void TFModel::N_Add2Click() {
    if (currentLevel() >= ModelLevel) return;
    QString name;
    if (!askName(name)) return;
    guarded([&] { appendEntry(m_data->T_ModelID_MODEL->asInteger(), SubsectionLevel, name); });
}

void TFModel::N_Add3Click() {
    if (currentLevel() >= ModelLevel) return;
    // If the operator cancels SF1, nothing is appended.
    if (!SF1->ask(this)) return;
    guarded([&] {
        appendEntry(m_data->T_ModelID_MODEL->asInteger(), ModelLevel, SF1->name(), SF1->material(),
                    SF1->price(), true);
    });
}

void TFModel::B_ChClick() {
    const bool entering = !inEditMode();
    B_Ch->setText(entering ? SaveCaption : ChangeCaption);
    nameByCaption(B_Ch);
    // While editing, the trees neither follow the dataset nor move its cursor, so selecting
    // another node cannot leave the record being edited.
    setBusy(entering);
    if (entering) {
        E_Name->setEnabled(true);
        // MATERIAL and PRICE can be edited only when the entry current at the first press is a
        // model; NAME can be edited at every level.
        const bool model = currentLevel() == ModelLevel;
        E_Mater->setEnabled(model);
        E_Price->setEnabled(model);
        return;
    }
    for (DBEdit* edit : {E_Name, E_Mater, static_cast<DBEdit*>(E_Price)})
        edit->setEnabled(false);
    // The rebuild saves the edited record and shows its new name.
    guarded([this] { Tree1->RebuildTree(true); });
}

void TFModel::B_DelClick() {
    if (dialogs().confirm("Удалить строку?") != MessageButton::Yes) return;
    // The deletion acts on T_Model's current record; no rebuild is called here.
    guarded([this] { m_data->T_Model->remove(); });
}

void TFModel::N_AddPClick() {
    // A picture is loaded only for a model in edit mode, because E_Name is enabled only between
    // the two presses of B_Ch.
    if (currentLevel() != ModelLevel || !E_Name->isEnabled()) return;
    const QString file =
        dialogs().openFile({QString(), "Картинки|*.bmp;*.jpg;*.gif|Все|*.*", "*.jpg", "."});
    if (file.isEmpty()) return;
    guarded([&] {
        // The file is read before the record enters edit, so a failed read leaves the record
        // untouched; the record is left in edit and is not posted here.
        const QByteArray bytes = readWholeFile(file);
        BusyBracket busy(this);
        m_data->T_Model->edit();
        m_data->T_ModelPICT->setValue(bytes);
    });
}

// No level or edit-mode check is made here: the PICT of whatever entry is current is cleared and
// left in edit.
void TFModel::N_ClrPClick() {
    guarded([this] {
        BusyBracket busy(this);
        m_data->T_Model->edit();
        m_data->T_ModelPICT->clear();
    });
}
