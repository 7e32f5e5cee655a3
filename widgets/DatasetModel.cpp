/*
 * Exposes a linked dataset to Qt item views as a flat table. The model is a DataLink: the
 * dataset's notices become model resets, row inserts and removes, and changes to data or headers.
 * m_rows counts the rows the views have been told of, so syncRowCount can announce rows the
 * dataset fetched or dropped. Columns come from m_columns, or from the visible fields when none
 * are set, and a column with a lookup source shows the list's text for a key. Edits arrive through
 * setData or setCellText, which move the dataset to the row, enter edit and write the field.
 */
#include "widgets/DatasetModel.h"

#include "data/CompareValues.h"
#include "data/Dataset.h"
#include "platform/Dialogs.h"

#include <utility>

namespace {
// The number of rows read in each fetchMore call from a view.
constexpr int FetchBlock = 100;
}

DatasetModel::DatasetModel(QObject* parent) : QAbstractTableModel(parent) {}

DatasetModel::~DatasetModel() {
    // Views are being torn down with the model; they are told nothing more.
    blockSignals(true);
    DataLink::setDataSource(nullptr);
}

void DatasetModel::setDataSource(DataSource* source) {
    DataLink::setDataSource(source);   // tells activeChanged, which rebuilds
}

void DatasetModel::setColumns(const std::vector<GridColumn>& columns) {
    // The old columns are kept, so a rebuild that throws, e.g. for a lookup column whose list has
    // no dataset, leaves the model as it was.
    const std::vector<GridColumn> previous = std::exchange(m_columns, columns);
    try {
        rebuild();
    } catch (...) {
        m_columns = previous;
        throw;
    }
}

std::vector<Field*> DatasetModel::resolveFields() const {
    std::vector<Field*> fields;
    Dataset* d = dataset();
    if (!d) return fields;
    // A closed dataset gives no columns, though each named field is still required of it.
    if (!d->isActive()) {
        for (const GridColumn& c : m_columns) d->requireField(c.fieldName);
        return fields;
    }
    // Without configured columns, each visible field becomes a column, in dataset order.
    if (m_columns.empty()) {
        for (Field* f : d->fields())
            if (f->isVisible()) fields.push_back(f);
        return fields;
    }
    for (const GridColumn& c : m_columns) {
        fields.push_back(d->requireField(c.fieldName));
        if (!c.lookupSource) continue;
        Dataset* list = c.lookupSource->dataset();
        if (!list) throw DatasetError(QString("Список поля «%1» не связан с набором данных").arg(c.fieldName));
        list->requireField(c.lookupKeyField);
        list->requireField(c.lookupListField);
    }
    return fields;
}

Field* DatasetModel::fieldAt(int column) const {
    // A negative or out-of-range column gives nullptr, which data, flags and headerData treat as
    // an empty cell.
    return column >= 0 && column < int(m_fields.size()) ? m_fields[column] : nullptr;
}

int DatasetModel::columnWidth(int column, int characterWidth) const {
    if (column < int(m_columns.size()) && m_columns[column].width > 0) return m_columns[column].width;
    const Field* f = fieldAt(column);
    // Example: a field 12 characters wide with 7-pixel characters gives 12*7+8 = 92 pixels; with
    // no field, 10 characters are used.
    return (f ? f->displayWidth() : 10) * characterWidth + 8;
}

void DatasetModel::rebuild() {
    std::vector<Field*> fields = resolveFields();
    // A dataset closed and opened again shows the same columns: nothing to announce.
    const bool columnsDiffer = !fields.empty() && fields != m_announcedFields;
    if (columnsDiffer) m_announcedFields = fields;
    const Dataset* d = dataset();
    // Columns and rows are replaced only between beginResetModel and endResetModel.
    beginResetModel();
    m_fields = std::move(fields);
    m_rows = d && d->isActive() ? d->recordCount() : 0;
    endResetModel();
    if (columnsDiffer) emit columnsChanged();
    if (d && d->isActive()) emit currentRowChanged(d->recNo());
}

// Rows the dataset read or dropped at its end since the model last looked.
void DatasetModel::syncRowCount() {
    const Dataset* d = dataset();
    const int rows = d && d->isActive() ? d->recordCount() : 0;
    if (rows > m_rows) {
        // Example: with 100 rows known and 200 now, rows 100 to 199 are announced as inserted.
        beginInsertRows({}, m_rows, rows - 1);
        m_rows = rows;
        endInsertRows();
    } else if (rows < m_rows) {
        beginRemoveRows({}, rows, m_rows - 1);
        m_rows = rows;
        endRemoveRows();
    }
}

void DatasetModel::currentMoved() {
    const Dataset* d = dataset();
    // Every row header may change, because the marker leaves the old current row, which is not
    // known here, and moves to the new one.
    if (m_rows > 0) emit headerDataChanged(Qt::Vertical, 0, m_rows - 1);
    if (d && d->isActive()) emit currentRowChanged(d->recNo());
}

int DatasetModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_rows; }

int DatasetModel::columnCount(const QModelIndex& parent) const {
    // With configured columns their count is used even when resolveFields returned no fields;
    // fieldAt then gives nullptr for each column.
    return parent.isValid() ? 0 : int(m_columns.empty() ? m_fields.size() : m_columns.size());
}

QVariant DatasetModel::data(const QModelIndex& index, int role) const {
    const Field* f = fieldAt(index.column());
    const Dataset* d = dataset();
    // Rows past m_rows are not yet announced to the views, so they are not read.
    if (!f || !d || index.row() >= m_rows) return {};
    switch (role) {
    case Qt::DisplayRole:
        // A lookup column shows the list's text for the stored key, in both the display and the
        // edit role.
        if (isLookup(index.column())) return lookupText(index.column(), d->rowValue(index.row(), f->index()));
        return f->formatValue(d->rowValue(index.row(), f->index()));
    case Qt::EditRole:
        if (isLookup(index.column())) return lookupText(index.column(), d->rowValue(index.row(), f->index()));
        return f->editTextOf(d->rowValue(index.row(), f->index()));
    case Qt::TextAlignmentRole:
        return f->isNumeric() ? QVariant(Qt::AlignRight | Qt::AlignVCenter) : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    default:
        return {};
    }
}

QVariant DatasetModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole) return {};
    if (orientation == Qt::Horizontal) {
        if (section < int(m_columns.size()) && !m_columns[section].title.isEmpty()) return m_columns[section].title;
        const Field* f = fieldAt(section);
        return f ? f->displayLabel() : QVariant();
    }
    // The record indicator: the current row, marked by the dataset's state.
    const Dataset* d = dataset();
    // Only the current row carries a marker; every other row gets an empty string.
    if (!d || section != d->recNo()) return QString();
    switch (d->state()) {
    // "*" marks a record being inserted, "I" one in edit, and a pointer glyph the current record
    // otherwise.
    case DatasetState::Insert: return QStringLiteral("*");
    case DatasetState::Edit: return QStringLiteral("I");
    default: return QStringLiteral("\u25B6");
    }
}

bool DatasetModel::canFetchMore(const QModelIndex& parent) const {
    const Dataset* d = dataset();
    // Rows are not fetched while the dataset is editing.
    return !parent.isValid() && d && d->isActive() && !d->isEditing() && d->canFetchMore();
}

void DatasetModel::fetchMore(const QModelIndex& parent) {
    if (!canFetchMore(parent)) return;
    // Asked by the view while it paints or scrolls: a failed read is shown, never thrown through Qt.
    guarded([this] { dataset()->fetchMore(FetchBlock); });
    syncRowCount();
}

void DatasetModel::setReadOnly(bool readOnly) {
    m_readOnly = readOnly;
    // Every cell is reported changed, so views ask for the flags again.
    if (m_rows > 0) emit dataChanged(index(0, 0), index(m_rows - 1, columnCount() - 1));
}

Qt::ItemFlags DatasetModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren;
    const Field* f = fieldAt(index.column());
    const Dataset* d = dataset();
    // A cell is editable only when the model, the dataset and the field all allow it and the field
    // is neither calculated nor a blob.
    if (!m_readOnly && f && d && d->isActive() && !d->isReadOnly() && !f->isReadOnly() && !f->isCalculated() &&
        f->type() != FieldType::Blob)
        flags |= Qt::ItemIsEditable;
    return flags;
}

bool DatasetModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole) return false;
    try {
        // Any failure makes setData return false, so the view keeps the old text; the error is not
        // reported here.
        setCellText(index, value.toString());
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

void DatasetModel::setCellText(const QModelIndex& index, const QString& text) {
    Dataset* d = dataset();
    Field* f = fieldAt(index.column());
    if (!d || !f || index.row() < 0 || index.row() >= m_rows) return;
    // Unlike setData, a direct call reports a refused cell by throwing.
    if (!(flags(index) & Qt::ItemIsEditable))
        throw DatasetError(QString("Поле «%1» нельзя изменить").arg(f->displayLabel()));
    // The edit belongs to the cell's row, so the dataset moves there first.
    if (d->recNo() != index.row()) d->setRecNo(index.row());
    // An unchanged text on a record not in edit starts no edit.
    if (!d->isEditing() && text == index.data(Qt::EditRole).toString()) return;
    if (!isLookup(index.column())) {
        d->edit();
        f->setText(text);
        return;
    }
    Dataset* list = m_columns[index.column()].lookupSource->dataset();
    const Field* key = lookupField(index.column(), true);
    const Field* shown = lookupField(index.column(), false);
    QVariant value;
    // Empty text stores a null key.
    if (!text.isEmpty()) {
        list->fetchAll();
        // The text is matched against the formatted list texts, after the whole list is read, and
        // the key of the first matching row is stored.
        int row = 0;
        while (row < list->recordCount() && shown->formatValue(list->rowValue(row, shown->index())) != text) ++row;
        if (row == list->recordCount())
            throw DatasetError(QString("«%1» нет в списке поля «%2»").arg(text, f->displayLabel()));
        value = list->rowValue(row, key->index());
    }
    d->edit();
    f->setValue(value);
}

Field* DatasetModel::lookupField(int column, bool key) const {
    if (column < 0 || column >= int(m_columns.size()) || !m_columns[column].lookupSource) return nullptr;
    Dataset* list = m_columns[column].lookupSource->dataset();
    if (!list || !list->isActive()) return nullptr;
    const Field* f = list->findField(key ? m_columns[column].lookupKeyField : m_columns[column].lookupListField);
    // A field with no position in the list's rows (an index below 0) is treated as absent.
    return f && f->index() >= 0 ? const_cast<Field*>(f) : nullptr;
}

QString DatasetModel::lookupText(int column, const QVariant& key) const {
    const Field* keyField = lookupField(column, true);
    const Field* shown = lookupField(column, false);
    if (!keyField || !shown || isNullValue(key)) return QString();
    // When the key and the shown column are the same field, the key is formatted directly, with no
    // search.
    if (keyField == shown) return shown->formatValue(key);
    // A linear search over the rows already fetched; a key not found gives an empty text.
    const Dataset* list = shown->dataset();
    for (int row = 0; row < list->recordCount(); ++row)
        if (sameValues(list->rowValue(row, keyField->index()), key)) return shown->formatValue(list->rowValue(row, shown->index()));
    return QString();
}

QStringList DatasetModel::lookupTexts(int column) const {
    QStringList texts;
    const Field* shown = lookupField(column, false);
    if (!shown) return texts;
    Dataset* list = shown->dataset();
    // The whole list is read, so the choices include rows not fetched before.
    list->fetchAll();
    for (int row = 0; row < list->recordCount(); ++row) texts << shown->formatValue(list->rowValue(row, shown->index()));
    return texts;
}

void DatasetModel::updateRecord() {
    // Passes the link's updateRecord notice to the onUpdateRecord hook when one is set.
    if (onUpdateRecord) onUpdateRecord();
}

void DatasetModel::activeChanged() { rebuild(); }

void DatasetModel::layoutChanged() { rebuild(); }

void DatasetModel::dataSetChanged() {
    const Dataset* d = dataset();
    // Without an open dataset or any columns the model is rebuilt. Otherwise rows are synced and
    // all cells refreshed without a reset.
    if (!d || !d->isActive() || m_fields.empty()) {
        rebuild();
        return;
    }
    syncRowCount();
    if (m_rows > 0) emit dataChanged(index(0, 0), index(m_rows - 1, columnCount() - 1));
    currentMoved();
}

void DatasetModel::rowInserted(int row) {
    // A row equal to m_rows is an append at the end.
    if (row >= 0 && row <= m_rows) {
        beginInsertRows({}, row, row);
        ++m_rows;
        endInsertRows();
    }
    // syncRowCount then announces any rows the single insert does not account for.
    syncRowCount();
    currentMoved();
}

void DatasetModel::rowRemoved(int row) {
    if (row >= 0 && row < m_rows) {
        beginRemoveRows({}, row, row);
        --m_rows;
        endRemoveRows();
    }
    syncRowCount();
    currentMoved();
}

void DatasetModel::recordChanged(Field*) {
    const Dataset* d = dataset();
    // Only the current row is refreshed, and only if the views know of it.
    if (!d || d->recNo() < 0 || d->recNo() >= m_rows) return;
    emit dataChanged(index(d->recNo(), 0), index(d->recNo(), columnCount() - 1));
}

void DatasetModel::dataSetScrolled(int) {
    syncRowCount();
    currentMoved();
}

void DatasetModel::editingChanged() {
    const Dataset* d = dataset();
    // The current row's marker switches between "*", "I" and the pointer glyph.
    if (d && d->recNo() >= 0 && d->recNo() < m_rows) emit headerDataChanged(Qt::Vertical, d->recNo(), d->recNo());
    emit stateChanged();
}
