#include "catalog/TDBTreeView.h"

#include "data/Dataset.h"
#include "data/DisplayFormat.h"
#include "data/Money.h"
#include "platform/Dialogs.h"

#include <QHash>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTreeWidgetItemIterator>

#include <cmath>
#include <utility>

const QString TDBTreeView::NewItemCaption = QStringLiteral("New item");
const QString TDBTreeView::SyncErrorText =
    QStringLiteral("Impossible to synchronize data tree: possibly dataset have been changed!");

namespace {

const QString IncorrectFieldType = QStringLiteral(": Incorrect field type");
const QString SameFields =
    QStringLiteral(": IDField and ParendIDField cann't refer to the same field!");

bool isIntegerKind(const Field* field) {
    switch (field->type()) {
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::LargeInt:
        return true;
    default:
        return false;
    }
}

bool isNull(const QVariant& value) {
    return !value.isValid() || value.isNull();
}

// A value read as a whole number; NULL reads as 0.
int integerOf(const QVariant& value) {
    if (isNull(value)) return 0;
    if (value.typeId() == QMetaType::Double) return int(std::lround(value.toDouble()));
    return value.toInt();
}

// A value of a row as the field's plain text (no display format), as Field::asString gives
// it for the current record.
QString textOf(const QVariant& value, FieldType type) {
    if (isNull(value)) return QString();
    switch (type) {
    case FieldType::Date:
        return DisplayFormat::formatDate(value.toDate());
    case FieldType::Money:
        return QString::number(Money::fromUnits(value.toLongLong()).toDouble(), 'g', 15);
    case FieldType::Float:
        return QString::number(value.toDouble(), 'g', 15);
    default:
        return value.toString();
    }
}

// Sets a flag for a scope and clears it at its end, also when an error leaves the scope.
class FlagScope {
public:
    explicit FlagScope(bool& flag) : m_flag(flag) { m_flag = true; }
    ~FlagScope() { m_flag = false; }
    FlagScope(const FlagScope&) = delete;
    FlagScope& operator=(const FlagScope&) = delete;

private:
    bool& m_flag;
};

class ControlsDisabled {
public:
    explicit ControlsDisabled(Dataset* dataset) : m_dataset(dataset) {
        m_dataset->disableControls();
    }
    ~ControlsDisabled() { m_dataset->enableControls(); }
    ControlsDisabled(const ControlsDisabled&) = delete;
    ControlsDisabled& operator=(const ControlsDisabled&) = delete;

private:
    Dataset* m_dataset;
};

class UpdatesDisabled {
public:
    explicit UpdatesDisabled(QWidget* widget) : m_widget(widget), m_was(widget->updatesEnabled()) {
        m_widget->setUpdatesEnabled(false);
    }
    ~UpdatesDisabled() { m_widget->setUpdatesEnabled(m_was); }
    UpdatesDisabled(const UpdatesDisabled&) = delete;
    UpdatesDisabled& operator=(const UpdatesDisabled&) = delete;

private:
    QWidget* m_widget;
    bool m_was;
};

} // namespace

// ---------------------------------------------------------------- the data link

class TDBTreeView::TTreeDataLink : public DataLink {
public:
    explicit TTreeDataLink(TDBTreeView* tree) : DataLink(true), m_tree(tree) {}
    void detach() { m_tree = nullptr; }

protected:
    void activeChanged() override {
        if (m_tree) m_tree->linkActiveChanged();
    }
    void dataSetChanged() override {
        if (m_tree) m_tree->linkDataChanged();
    }
    void recordChanged(Field*) override {
        if (m_tree) m_tree->linkDataChanged();
    }
    void dataSetScrolled(int) override {
        if (m_tree) m_tree->linkDataChanged();
    }

private:
    TDBTreeView* m_tree;
};

// Hands the text of a finished in-place edit to the tree, which writes it into the record.
class TDBTreeView::LabelDelegate : public QStyledItemDelegate {
public:
    explicit LabelDelegate(TDBTreeView* tree) : QStyledItemDelegate(tree), m_tree(tree) {}

    void setModelData(QWidget* editor, QAbstractItemModel*,
                      const QModelIndex& index) const override {
        const auto* edit = qobject_cast<QLineEdit*>(editor);
        QTreeWidgetItem* node = m_tree->itemFromIndex(index);
        if (edit && node) m_tree->labelEdited(node, edit->text());
    }

private:
    TDBTreeView* m_tree;
};

// ---------------------------------------------------------------- life

TDBTreeView::TDBTreeView(QWidget* parent)
    : QTreeWidget(parent), m_link(std::make_unique<TTreeDataLink>(this)) {
    setColumnCount(1);
    setHeaderHidden(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setItemDelegate(new LabelDelegate(this));
    setReadOnly(false);
    connect(this, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* current) { guarded([&] { selectionChanged(current); }); });
}

TDBTreeView::~TDBTreeView() {
    m_link->detach();
    m_link.reset();
}

// ---------------------------------------------------------------- properties

DataSource* TDBTreeView::dataSource() const {
    return m_link->dataSource();
}

void TDBTreeView::setDataSource(DataSource* source) {
    if (source == m_link->dataSource()) return;
    m_link->setDataSource(source);
}

Dataset* TDBTreeView::dataset() const {
    return m_link->dataset();
}

void TDBTreeView::setRootID(int id) {
    m_rootID = id;
    RebuildTree(false);
}

void TDBTreeView::setIDField(const QString& name) {
    QString result = name;
    const Dataset* d = dataset();
    if (d && d->isActive() && !name.isEmpty()) {
        if (const Field* f = d->findField(name); f && !isIntegerKind(f)) {
            warn(IncorrectFieldType);
            result = m_idField;
        }
    }
    if (result == m_parentIDField) {
        warn(SameFields);
        result = m_idField;
    }
    m_idField = result;
    if (m_link->isActive()) RebuildTree(false);
}

void TDBTreeView::setParentIDField(const QString& name) {
    QString result = name;
    const Dataset* d = dataset();
    if (d && d->isActive() && !name.isEmpty()) {
        if (const Field* f = d->findField(name); f && !isIntegerKind(f)) {
            warn(IncorrectFieldType);
            result = m_parentIDField;
        }
    }
    if (result == m_idField) {
        warn(SameFields);
        result = m_parentIDField;
    }
    m_parentIDField = result;
    if (m_link->isActive()) RebuildTree(false);
}

void TDBTreeView::setDisplayField(const QString& name) {
    m_displayField = name;
    if (m_link->isActive()) RebuildTree(true);
}

void TDBTreeView::setStoredFieldsList(const QStringList& names) {
    m_storedFields = names;
    if (m_link->isActive()) RebuildTree(true);
}

void TDBTreeView::setBuildMethod(TBuildMethod method) {
    m_buildMethod = method;
    if (m_link->isActive()) RebuildTree(true);
}

void TDBTreeView::setReadOnly(bool readOnly) {
    m_readOnly = readOnly;
    setEditTriggers(readOnly
                        ? QAbstractItemView::NoEditTriggers
                        : QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
}

void TDBTreeView::warn(const QString& text) const {
    dialogs().warning(objectName() + text);
}

// ---------------------------------------------------------------- building

bool TDBTreeView::CheckFields() {
    if (!m_link->isActive()) return false;
    const Dataset* d = dataset();
    const Field* id = m_idField.isEmpty() ? nullptr : d->findField(m_idField);
    if (!id || !isIntegerKind(id)) {
        warn(QStringLiteral(": IDField not defined or of incorrect type"));
        return false;
    }
    const Field* parent = m_parentIDField.isEmpty() ? nullptr : d->findField(m_parentIDField);
    if (!parent || !isIntegerKind(parent)) {
        warn(QStringLiteral(": ParentIDField not defined or of incorrect type"));
        return false;
    }
    if (m_displayField.isEmpty() || !d->findField(m_displayField)) {
        warn(QStringLiteral(": DisplayField not defined"));
        return false;
    }
    if (m_idField.toUpper() == m_parentIDField.toUpper()) {
        warn(SameFields);
        return false;
    }
    return true;
}

QTreeWidgetItem* TDBTreeView::newNode(const QString& caption, int id) const {
    auto* node = new QTreeWidgetItem(QStringList{caption});
    node->setData(0, Qt::UserRole, id);
    node->setFlags(node->flags() | Qt::ItemIsEditable);
    return node;
}

int TDBTreeView::nodeID(const QTreeWidgetItem* node) {
    return node ? node->data(0, Qt::UserRole).toInt() : 0;
}

QTreeWidgetItem* TDBTreeView::findNode(int id) {
    ensureBuilt();
    return nodeWithID(id);
}

QTreeWidgetItem* TDBTreeView::nodeWithID(int id) const {
    std::vector<QTreeWidgetItem*> stack;
    for (int i = topLevelItemCount() - 1; i >= 0; --i)
        stack.push_back(topLevelItem(i));
    while (!stack.empty()) {
        QTreeWidgetItem* node = stack.back();
        stack.pop_back();
        if (nodeID(node) == id) return node;
        for (int i = node->childCount() - 1; i >= 0; --i)
            stack.push_back(node->child(i));
    }
    return nullptr;
}

// Every level of the tree from the rows in memory, read once: the rows are grouped by their
// parent ID in record order, then each level is added as a whole before the levels below
// its nodes, first node first. That gives the nodes, their order and the order of
// FieldDataItems of one filter per level, without a pass over the rows for each node.
//
// The rows are those the dataset shows: with an active filter F only the rows passing F,
// exactly the rows a level filter "(F) AND (parent = n)" would let through.
void TDBTreeView::buildLevels(Field* idField, Field* parentField, Field* displayField) {
    Dataset* d = dataset();
    std::vector<Field*> stored;
    stored.reserve(m_storedFields.size());
    for (const QString& name : std::as_const(m_storedFields))
        stored.push_back(d->fieldByName(name));

    const int rows = d->recordCount();
    const int idIndex = idField->index(), parentIndex = parentField->index(),
              captionIndex = displayField->index();
    // A level filter "(PARENT = n)" never matches a NULL parent; a raw scan reads NULL as 0.
    QHash<qint64, std::vector<int>> children;
    children.reserve(rows);
    for (int row = 0; row < rows; ++row) {
        const QVariant parent = d->rowValue(row, parentIndex);
        if (m_buildMethod == bmFilter) {
            if (isNull(parent)) continue;
            children[parent.toLongLong()].push_back(row);
        } else {
            children[integerOf(parent)].push_back(row);
        }
    }

    // A row shows once at most, even where a record is its own ancestor through RootID.
    std::vector<bool> shown(size_t(rows), false);
    QList<QTreeWidgetItem*> topLevel;
    std::vector<QTreeWidgetItem*> pending;
    m_fieldDataItems.reserve(size_t(rows));
    auto addLevel = [&](QTreeWidgetItem* parent) {
        const auto level = children.constFind(parent ? nodeID(parent) : m_rootID);
        if (level == children.constEnd()) return;
        const size_t firstAdded = pending.size();
        for (const int row : *level) {
            if (shown[size_t(row)]) continue;
            shown[size_t(row)] = true;
            const QVariant id = d->rowValue(row, idIndex);
            QTreeWidgetItem* node = newNode(
                textOf(d->rowValue(row, captionIndex), displayField->type()), integerOf(id));
            if (parent)
                parent->addChild(node);
            else
                topLevel.append(node);
            TFieldDataItem item;
            item.Values.reserve(qsizetype(stored.size()) + 1);
            item.Values << textOf(id, idField->type());
            for (const Field* f : stored)
                item.Values << textOf(d->rowValue(row, f->index()), f->type());
            m_fieldDataItems.push_back(std::move(item));
            pending.push_back(node);
        }
        // The levels below the nodes just added follow in their order: the first is taken
        // from the stack first.
        std::reverse(pending.begin() + qsizetype(firstAdded), pending.end());
    };
    addLevel(nullptr);
    while (!pending.empty()) {
        QTreeWidgetItem* node = pending.back();
        pending.pop_back();
        addLevel(node);
    }
    addTopLevelItems(topLevel);
}

void TDBTreeView::RebuildTree(bool reposition) {
    if (!CheckFields()) return;
    if (rebuild(reposition) && OnRebuildTree) OnRebuildTree(this);
}

// The build itself, under Busy; false when the dataset holds no records.
bool TDBTreeView::rebuild(bool reposition) {
    Dataset* d = dataset();
    Field* idField = d->fieldByName(m_idField);
    Field* parentField = d->fieldByName(m_parentIDField);
    Field* displayField = d->fieldByName(m_displayField);

    FlagScope busy(m_busy);
    // A first build put off while the tree was hidden would have made nodes by now: the
    // current record is remembered as if they stood.
    const bool firstBuildDue = std::exchange(m_firstBuildDue, false);
    m_stale = false;
    // Reading the rows ends a pending edit or insert, as moving the cursor does: a changed
    // record is posted, an unchanged one cancelled. Done before the controls are held back,
    // so that they write what is being typed into the record first.
    d->checkBrowseMode();
    d->fetchAll();
    if (d->recordCount() == 0) {
        clear();
        m_fieldDataItems.clear();
        return false;
    }

    ControlsDisabled controls(d);
    int remembered = m_rootID;
    if (reposition && (topLevelItemCount() > 0 || firstBuildDue)) remembered = idField->asInteger();
    QTreeWidgetItem* selected = nullptr;
    {
        UpdatesDisabled updates(this);
        clear();
        m_fieldDataItems.clear();
        buildLevels(idField, parentField, displayField);
        if (topLevelItemCount() > 0) topLevelItem(0)->setExpanded(true);
        if (reposition) selected = nodeWithID(remembered);
        if (!selected) selected = topLevelItem(0);
        if (selected) setCurrentItem(selected);
    }
    if (selected) scrollToItem(selected);
    // With Reposition the cursor stands on the selected node's record: the remembered one,
    // or the first node's when the remembered record is not in the tree.
    if (reposition && selected && (d->recNo() < 0 || idField->asInteger() != nodeID(selected)))
        d->locate(m_idField, nodeID(selected));
    // The controls are told once, when they are enabled again (Busy is cleared after that).
    return true;
}

void TDBTreeView::SyncToRecord() {
    if (!m_link->isActive()) return;
    ensureBuilt();
    Dataset* d = dataset();
    if (d->recNo() < 0) return;
    if (QTreeWidgetItem* node = nodeWithID(d->fieldByName(m_idField)->asInteger()))
        setCurrentItem(node);
}

// ---------------------------------------------------------------- notifications

void TDBTreeView::linkActiveChanged() {
    if (m_link->isActive()) {
        if (isVisible()) {
            RebuildTree(false);
            return;
        }
        // Hidden (a window created at start and not yet opened): the set-up is checked now,
        // the nodes are made when somebody looks at them.
        if (CheckFields()) {
            m_firstBuildDue = true;
            m_stale = false;
        }
        return;
    }
    FlagScope busy(m_busy);
    m_firstBuildDue = false;
    m_stale = false;
    clear();
    m_fieldDataItems.clear();
}

void TDBTreeView::linkDataChanged() {
    // A hidden tree is rebuilt when it is shown again; nobody sees it meanwhile.
    if (!isVisible()) {
        m_stale = true;
        return;
    }
    if (!m_busy) RebuildTree(true);
}

void TDBTreeView::ensureBuilt() {
    if (!m_link->isActive()) return;
    if (m_busy) {
        buildIfNeverBuilt();
        return;
    }
    if (m_firstBuildDue || m_stale) RebuildTree(m_stale);
}

// The build the dataset's opening called for, made late: what the window holding Busy or a
// hidden tree has noted since stays noted, as it would with the nodes built on time.
void TDBTreeView::buildIfNeverBuilt() {
    if (!m_firstBuildDue || !m_link->isActive()) return;
    const bool stale = m_stale;
    const bool held = m_busy;
    RebuildTree(false);
    m_stale = stale;
    m_busy = held;
}

void TDBTreeView::showEvent(QShowEvent* event) {
    QTreeWidget::showEvent(event);
    guarded([this] { ensureBuilt(); });
}

void TDBTreeView::selectionChanged(QTreeWidgetItem* node) {
    if (m_busy || !node) return;
    if (OnChange) OnChange(this, node);
    FlagScope busy(m_busy);
    if (!m_link->isActive()) return;
    Dataset* d = dataset();
    if (!d->locate(m_idField, nodeID(node))) d->first();
}

// ---------------------------------------------------------------- operator's commands

void TDBTreeView::mousePressEvent(QMouseEvent* event) {
    QTreeWidget::mousePressEvent(event);
    // Clicking the node already selected puts the cursor on its record again.
    if (event->button() == Qt::LeftButton && currentItem())
        guarded([this] { selectionChanged(currentItem()); });
}

bool TDBTreeView::windowTakesEnter() const {
    const auto buttons = window()->findChildren<QPushButton*>();
    for (const QPushButton* button : buttons)
        if (button->isDefault() && button->isVisible() && button->isEnabled()) return true;
    return false;
}

void TDBTreeView::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    // A window with a default button takes Enter for it.
    if (enter && windowTakesEnter()) {
        event->ignore();
        return;
    }
    QTreeWidget::keyPressEvent(event);
    if (!m_link->isActive() || m_readOnly) return;
    QTreeWidgetItem* node = currentItem();
    guarded([&] {
        switch (key) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (node) node->setExpanded(!node->isExpanded());
            event->accept();
            break;
        case Qt::Key_Space:
            if (node) EditNode(node);
            break;
        case Qt::Key_Insert:
            InsertNode(node);
            break;
        case Qt::Key_Delete:
            if (node) DeleteNode(node);
            break;
        default:
            break;
        }
    });
}

void TDBTreeView::labelEdited(QTreeWidgetItem* node, QString text) {
    guarded([&] {
        if (OnEdited) OnEdited(this, node, text);
        const QString old = node->text(0);
        node->setText(0, text);
        if (!m_link->isActive()) return;
        if (!renameRecord(node, text)) node->setText(0, old);
    });
}

// Writes a node's new caption into the node's own record, never into another: when a
// window holds Busy and the cursor stands elsewhere the rename is refused.
bool TDBTreeView::renameRecord(QTreeWidgetItem* node, const QString& text) {
    Dataset* d = dataset();
    Field* idField = d->fieldByName(m_idField);
    Field* displayField = d->fieldByName(m_displayField);
    const bool heldByWindow = m_busy;
    FlagScope busy(m_busy);
    const bool onRecord = d->recNo() >= 0 && d->state() != DatasetState::Insert &&
                          idField->asInteger() == nodeID(node);
    if (!onRecord) {
        if (heldByWindow || d->isEditing()) return false;
        if (!d->locate(m_idField, nodeID(node))) return false;
    }
    const bool wasEditing = d->isEditing();
    const QVariant oldValue = displayField->value();
    d->edit();
    try {
        displayField->setValue(text);
        d->post();
    } catch (...) {
        // The record goes back to what it was; the caption with it (the caller shows the error).
        if (!wasEditing)
            d->cancel();
        else if (d->isEditing())
            displayField->setValue(oldValue);
        node->setText(0, textOf(oldValue, displayField->type()));
        throw;
    }
    node->setText(0, displayField->asString());
    return true;
}

bool TDBTreeView::isIDFieldGenerated(const Field* idField) const {
    const Dataset* d = dataset();
    return !d->generatorName().isEmpty() &&
           d->keyFieldName().compare(idField->fieldName(), Qt::CaseInsensitive) == 0;
}

QTreeWidgetItem* TDBTreeView::InsertNode(QTreeWidgetItem* parentNode) {
    if (m_readOnly) return nullptr;
    QString caption = NewItemCaption;
    bool allow = true;
    if (OnInsertingNode) OnInsertingNode(this, caption, allow);
    if (!allow || !m_link->isActive()) return nullptr;
    buildIfNeverBuilt(); // the proposed key comes from the nodes
    Dataset* d = dataset();
    Field* idField = d->fieldByName(m_idField);
    Field* parentField = d->fieldByName(m_parentIDField);
    Field* displayField = d->fieldByName(m_displayField);
    int id = 0;
    {
        FlagScope busy(m_busy);
        // A key drawn from a generator at the first post is the dataset's own, like an
        // auto-increment field: proposing one would store a key the generator gives out later.
        int proposed = 1;
        if (!isIDFieldGenerated(idField)) {
            QTreeWidgetItemIterator it(this);
            bool any = false;
            for (; *it; ++it) {
                const int nodeId = nodeID(*it);
                if (!any || nodeId + 1 > proposed) proposed = nodeId + 1;
                any = true;
            }
        }
        d->insert();
        try {
            displayField->setValue(caption);
            parentField->setValue(parentNode ? nodeID(parentNode) : m_rootID);
            if (!isIDFieldGenerated(idField)) idField->setValue(proposed);
            d->post();
        } catch (...) {
            if (d->state() == DatasetState::Insert) d->cancel();
            throw;
        }
        // The dataset may have put a key of its own in place of the proposed one.
        id = idField->asInteger();
    }
    QTreeWidgetItem* node = newNode(caption, id);
    if (parentNode) {
        parentNode->addChild(node);
        parentNode->setExpanded(true);
    } else {
        addTopLevelItem(node);
    }
    setCurrentItem(node);
    scrollToItem(node);
    editItem(node, 0);
    return node;
}

void TDBTreeView::DeleteNode(QTreeWidgetItem* node) {
    if (m_readOnly || !node) return;
    bool allow = true;
    if (OnDeletingNode) OnDeletingNode(this, allow);
    if (!allow || !m_link->isActive()) return;
    QString error;
    bool deleted;
    {
        FlagScope busy(m_busy);
        deleted = DeleteSubtree(node, error);
        SyncToRecord();
    }
    if (!deleted) RebuildTree(true);
    // The dataset's error reaches the caller once the tree shows what is left.
    if (!error.isEmpty()) throw DatasetError(error);
}

// Post-order: the children's subtrees first, each tried once, then the node's own record.
// A node whose record could not be deleted stays, with what remains below it. The text of
// the first error met is handed back.
bool TDBTreeView::DeleteSubtree(QTreeWidgetItem* node, QString& firstError) {
    bool all = true;
    QList<QTreeWidgetItem*> children;
    for (int i = 0; i < node->childCount(); ++i)
        children << node->child(i);
    for (QTreeWidgetItem* child : std::as_const(children))
        if (!DeleteSubtree(child, firstError)) all = false;

    Dataset* d = dataset();
    bool gone = false;
    try {
        if (d->locate(m_idField, nodeID(node))) {
            const Field* idField = d->fieldByName(m_idField);
            const QVariant before = idField->value();
            try {
                d->remove();
            } catch (const std::exception& e) {
                if (firstError.isEmpty()) firstError = QString::fromUtf8(e.what());
            }
            const QVariant after = d->recNo() >= 0 ? idField->value() : QVariant();
            gone = isNull(after) || after != before;
        }
    } catch (const std::exception& e) {
        if (firstError.isEmpty()) firstError = QString::fromUtf8(e.what());
    }
    if (!gone) return false;
    delete node;
    return all;
}

void TDBTreeView::EditNode(QTreeWidgetItem* node) {
    if (m_readOnly || !OnEditNode || !m_link->isActive() || !node) return;
    Dataset* d = dataset();
    const int id = nodeID(node);
    bool found = false;
    bool rebuilt = false;
    {
        FlagScope busy(m_busy);
        const Dataset::Bookmark bookmark = d->bookmark();
        found = d->locate(m_idField, id);
        if (found) {
            bool allow = true;
            if (OnEditingNode) OnEditingNode(this, allow);
            if (allow) {
                OnEditNode(this);
                const QString key = QString::number(id);
                auto item =
                    std::find_if(m_fieldDataItems.begin(), m_fieldDataItems.end(),
                                 [&](const TFieldDataItem& i) { return i.Values.value(0) == key; });
                if (item != m_fieldDataItems.end()) {
                    item->Values = QStringList{d->fieldByName(m_idField)->asString()};
                    for (const QString& name : std::as_const(m_storedFields))
                        item->Values << d->fieldByName(name)->asString();
                    node->setText(0, d->fieldByName(m_displayField)->asString());
                } else {
                    // A node made by InsertNode has no item: a rebuild renews every caption.
                    RebuildTree(true);
                    m_busy = true;
                    rebuilt = true;
                }
            }
            if (d->bookmarkValid(bookmark)) d->gotoBookmark(bookmark);
        }
    }
    if (!found) {
        dialogs().error(SyncErrorText);
        return;
    }
    QTreeWidgetItem* edited = rebuilt ? nodeWithID(id) : node;
    if (edited) selectionChanged(edited);
}
