/*
 * Implements an in-memory dataset over one database table reached through the fb gateway: it reads
 * rows through a cursor into owned records, keeps a filtered view of them, moves a current row,
 * edits that row in place, and writes inserts, updates and deletes back with generated SQL. m_all
 * owns every fetched record in order, m_rows points at those passing the filter, and m_current
 * indexes m_rows. Fields are bound by name to the table's columns, data fields first and
 * calculated fields after, the latter filled by onCalcFields. Every change reaches bound controls
 * through notify and the data sources, and a detail dataset re-reads its rows when its master
 * moves.
 */
#include "data/Dataset.h"

#include "data/CompareValues.h"
#include "data/DisplayFormat.h"
#include "data/FilterExpression.h"
#include "data/PackedRecord.h"
#include "data/ScopeExit.h"
#include "data/fb/Connection.h"

#include <QStringList>

#include <algorithm>

namespace {

FieldType fieldTypeOf(fb::ColumnType type) {
    switch (type) {
    case fb::ColumnType::SmallInt: return FieldType::SmallInt;
    case fb::ColumnType::Integer: return FieldType::Integer;
    case fb::ColumnType::BigInt: return FieldType::LargeInt;
    case fb::ColumnType::Double:
    case fb::ColumnType::Numeric: return FieldType::Float;
    case fb::ColumnType::VarChar:
    case fb::ColumnType::Char: return FieldType::String;
    case fb::ColumnType::Date: return FieldType::Date;
    case fb::ColumnType::Time: return FieldType::Time;
    case fb::ColumnType::Timestamp: return FieldType::DateTime;
    case fb::ColumnType::Blob: return FieldType::Blob;
    case fb::ColumnType::Boolean: return FieldType::Boolean;
    default: return FieldType::Unknown;
    }
}

const QString RecordGoneText =
    QStringLiteral("Запись не найдена: она была изменена или удалена. Обновите данные.");

} // namespace

// One fetched or inserted row: its packed values in field order, data fields first and calculated
// fields after.
struct Dataset::Record {
    PackedRecord data;
    QByteArray dbKey;     // tables without a primary key
    quint64 serial = 0;   // the row's own number in this dataset, never given to another row
};

// A non-visual link to the master's source, so a detail keeps re-reading even while the master's
// controls are disabled.
class Dataset::MasterLink : public DataLink {
public:
    explicit MasterLink(Dataset* detail) : DataLink(false), m_detail(detail) {}
    void activeChanged() override { m_detail->masterChanged(false); }
    void dataSetChanged() override { m_detail->masterChanged(false); }
    // A scroll always re-reads; the other events re-read only when the master key value differs
    // from the one last read.
    void dataSetScrolled(int) override { m_detail->masterChanged(true); }
    void recordChanged(Field* field) override {
        // A null field means the whole record may have changed; otherwise only the master field
        // matters.
        if (!field || field->fieldName().compare(m_detail->m_masterField, Qt::CaseInsensitive) == 0)
            m_detail->masterChanged(false);
    }

private:
    Dataset* m_detail;
};

Dataset::Dataset(const QString& name, QObject* parent) : QObject(parent) { setObjectName(name); }

Dataset::~Dataset() {
    m_masterLink.reset();
    // Sources that outlive the dataset are left with no dataset instead of a dangling one.
    for (DataSource* source : std::as_const(m_sources)) source->m_dataset = nullptr;
}

void Dataset::setKey(const QString& keyField, const QString& generator) {
    m_keyField = keyField;
    m_generator = generator;
    // An empty key field means rows are identified by RDB$DB_KEY, which selectSql then reads as an
    // extra first column.
    m_keyless = keyField.isEmpty();
}

void Dataset::setMasterSource(DataSource* master, const QString& masterField, const QString& detailField) {
    m_masterField = masterField;
    m_detailField = detailField;
    if (!master) {
        m_masterLink.reset();
        return;
    }
    if (!m_masterLink) m_masterLink = std::make_unique<MasterLink>(this);
    m_masterLink->setDataSource(master);
}

// ---------------------------------------------------------------- fields

Field* Dataset::field(const QString& name) {
    if (Field* f = findField(name)) return f;
    // Before opening, an unknown name declares a field that bindFields must then find in the
    // table; once open, the field set is fixed.
    if (isActive()) throw DatasetError(QString("Поле «%1» не найдено в «%2»").arg(name, objectName()));
    m_ownedFields.push_back(std::make_unique<Field>(this, name.toUpper(), FieldKind::Data, FieldType::Unknown, 0));
    m_ownedFields.back()->m_declared = true;
    return m_ownedFields.back().get();
}

Field* Dataset::addCalculatedField(const QString& name, FieldType type, int size) {
    // Names are unique case-insensitively across data and calculated fields.
    if (findField(name)) throw DatasetError(QString("Поле «%1» уже есть в «%2»").arg(name, objectName()));
    m_ownedFields.push_back(std::make_unique<Field>(this, name.toUpper(), FieldKind::Calculated, type, size));
    m_ownedFields.back()->m_declared = true;
    return m_ownedFields.back().get();
}

Field* Dataset::findField(const QString& name) const {
    for (const auto& f : m_ownedFields)
        if (f->fieldName().compare(name, Qt::CaseInsensitive) == 0) return f.get();
    return nullptr;
}

Field* Dataset::fieldByName(const QString& name) const {
    Field* f = findField(name);
    if (!f || (isActive() && f->index() < 0))
        throw DatasetError(QString("Поле «%1» не найдено в «%2»").arg(name, objectName()));
    return f;
}

Field* Dataset::requireField(const QString& name) {
    // A blank name goes to fieldByName so that it throws instead of declaring an empty field.
    if (isActive() || name.trimmed().isEmpty()) return fieldByName(name);
    Field* f = field(name);
    f->m_declared = true;
    return f;
}

Field* Dataset::keyField() const { return m_keyField.isEmpty() ? nullptr : findField(m_keyField); }

void Dataset::bindFields(const QList<fb::Column>& columns) {
    std::vector<Field*> order;
    // In a keyless table column 0 is RDB$DB_KEY, which is kept in the record and not made a field.
    const int first = m_keyless ? 1 : 0;
    for (int i = first; i < columns.size(); ++i) {
        const fb::Column& c = columns[i];
        Field* f = findField(c.name);
        if (!f) {
            m_ownedFields.push_back(std::make_unique<Field>(this, c.name, FieldKind::Data, FieldType::Unknown, 0));
            f = m_ownedFields.back().get();
        }
        f->m_type = c.textBlob ? FieldType::String : fieldTypeOf(c.type);
        f->m_size = (c.type == fb::ColumnType::VarChar || c.type == fb::ColumnType::Char) ? c.length : 0;
        // A non-null key column filled by a generator is not required, since postInsert fills it
        // from the generator when it is left null.
        f->m_required = !c.nullable && !(f->fieldName() == m_keyField && !m_generator.isEmpty());
        order.push_back(f);
    }
    // Every declared data field must be among the table's columns, otherwise the read fails.
    for (const auto& f : m_ownedFields) {
        if (f->isCalculated() || !f->m_declared) continue;
        if (std::find(order.begin(), order.end(), f.get()) == order.end())
            throw DatasetError(QString("Поле «%1» не найдено в таблице %2").arg(f->fieldName(), m_table));
    }
    // Fields found in another table's description (a dataset whose table changes) leave the
    // list but stay alive: windows may still hold them.
    for (auto it = m_ownedFields.begin(); it != m_ownedFields.end();) {
        if (!(*it)->m_declared && std::find(order.begin(), order.end(), it->get()) == order.end()) {
            (*it)->m_index = -1;
            m_retiredFields.push_back(std::move(*it));
            it = m_ownedFields.erase(it);
        } else {
            ++it;
        }
    }
    // Data fields take indexes in column order and calculated fields follow. Example: columns ID
    // and NAME with a calculated TOTAL give indexes 0, 1 and 2, and m_dataFieldCount is 2.
    m_dataFieldCount = int(order.size());
    for (const auto& f : m_ownedFields)
        if (f->isCalculated()) order.push_back(f.get());
    for (int i = 0; i < int(order.size()); ++i) order[i]->m_index = i;
    m_fieldOrder = std::move(order);
}

// ---------------------------------------------------------------- reading

QString Dataset::selectSql(bool oneRecord) const {
    QString sql = m_keyless ? QStringLiteral("SELECT t.RDB$DB_KEY, t.* FROM ") : QStringLiteral("SELECT t.* FROM ");
    sql += fb::quoteIdentifier(m_table) + " t";
    QStringList where;
    // For one record the list condition and the master filter are dropped: the key alone picks the
    // row.
    if (oneRecord) {
        where << (m_keyless ? QStringLiteral("t.RDB$DB_KEY = ?") : "t." + fb::quoteIdentifier(m_keyField) + " = ?");
    } else {
        if (!m_listCondition.trimmed().isEmpty()) where << "(" + m_listCondition + ")";
        if (m_masterLink) where << "t." + fb::quoteIdentifier(m_detailField) + " = ?";
    }
    if (!where.isEmpty()) sql += " WHERE " + where.join(" AND ");
    if (!oneRecord && !m_orderBy.isEmpty()) sql += " ORDER BY " + m_orderBy;
    return sql;
}

QList<QVariant> Dataset::selectParams() const {
    // The single parameter matches the detail-field placeholder that selectSql adds whenever there
    // is a master link.
    if (m_masterLink) return {masterValue()};
    return {};
}

QVariant Dataset::masterValue() const {
    Dataset* master = m_masterLink ? m_masterLink->dataset() : nullptr;
    // With no active master the parameter is NULL, and a comparison with NULL matches no rows.
    if (!master || !master->isActive()) return QVariant();
    const Field* f = master->findField(m_masterField);
    return f ? f->value() : QVariant();
}

std::unique_ptr<Dataset::Record> Dataset::recordFromRow(QList<QVariant> row) {
    auto record = std::make_unique<Record>();
    // Serials only grow, so a bookmark never comes to point at another row.
    record->serial = ++m_lastSerial;
    if (m_keyless) {
        record->dbKey = row.value(0).toByteArray();
        row.removeFirst();
    }
    // The row is padded with empty values for the calculated fields before they are computed.
    row.resize(qsizetype(m_fieldOrder.size()));
    calculate(row);
    record->data.assign(row);
    return record;
}

void Dataset::calculate(QList<QVariant>& values, const PackedRecord* source) {
    // Does nothing without a handler or without calculated fields.
    if (!onCalcFields || int(m_fieldOrder.size()) == m_dataFieldCount) return;
    // Calculated slots are cleared first, so a value the handler does not set reads as null.
    for (int i = m_dataFieldCount; i < int(m_fieldOrder.size()); ++i) values[i] = QVariant();
    // For the length of this call, activeValue and setActiveValue work on these values instead of
    // the current record, and the state reads CalcFields.
    const auto values_ = setForScope(m_calcValues, &values);
    const auto source_ = setForScope(m_calcSource, source);
    const auto state_ = setForScope(m_state, DatasetState::CalcFields);
    onCalcFields(*this);
}

// The links hear of the change even when the calculated fields of the current record fail.
void Dataset::recalculateAndNotify(DataEvent event, int row) {
    // A removal that found no visible row is reported as a general change, since no row index can
    // be given.
    if (event == DataEvent::RowRemoved && row < 0) event = DataEvent::DataSetChanged;
    const ScopeExit tell([&] { notify(event, nullptr, row); });
    if (Record* r = currentRecord()) recalculate(*r);
}

// Recomputes a stored row's calculated fields, reading its data fields where they are and
// repacking the row only when a result differs.
void Dataset::recalculate(Record& record) {
    if (!onCalcFields || int(m_fieldOrder.size()) == m_dataFieldCount) return;
    QList<QVariant> results(qsizetype(m_fieldOrder.size()));
    calculate(results, &record.data);
    bool changed = false;
    // Stops at the first difference; a change of type alone, such as from integer to double, also
    // counts.
    for (int i = m_dataFieldCount; i < int(m_fieldOrder.size()) && !changed; ++i) {
        const QVariant stored = record.data.value(i);
        changed = !sameValues(stored, results[i]) || stored.typeId() != results[i].typeId();
    }
    if (!changed) return;
    QList<QVariant> values = record.data.values();
    // All calculated fields are replaced from the results, not just the first one that differed.
    for (int i = m_dataFieldCount; i < int(m_fieldOrder.size()); ++i) values[i] = results[i];
    record.data.assign(values);
}

bool Dataset::fetchOne() {
    if (!m_cursor) return false;
    fb::Row row;
    bool fetched = false;
    try {
        fetched = m_cursor->fetch(row);
    } catch (...) {
        // The rows read so far stay; no further read is tried on a cursor that failed.
        m_cursor.reset();
        throw;
    }
    if (!fetched) {
        // The finished cursor is dropped; a null cursor is how canFetchMore reports that no rows
        // remain.
        m_cursor.reset();
        return false;
    }
    auto record = recordFromRow(std::move(row));
    Record* r = record.get();
    m_all.push_back(std::move(record));
    // Every record is kept in m_all; only those passing the filter become visible.
    if (!m_compiledFilter || passesFilter(*r)) m_rows.push_back(r);
    return true;
}

// A read that fails leaves the rows, the cursor and the position as they were.
void Dataset::readRows() {
    // The cursor is opened before anything is touched, so a failing query changes nothing.
    auto cursor = m_connection->openCursor(selectSql(false), selectParams());
    auto previousCursor = std::move(m_cursor);
    auto previousRows = std::move(m_rows);
    auto previousAll = std::move(m_all);
    const int previousCurrent = m_current;
    const QVariant previousMasterKey = m_masterKeyRead;
    m_rows.clear();
    m_all.clear();
    m_current = -1;
    // The master key used for this read is remembered so that masterChanged can skip a re-read
    // while it stays the same.
    m_masterKeyRead = masterValue();
    try {
        // Fields are bound on the first read and on open; an open dataset keeps its field layout.
        if (m_fieldOrder.empty() || !isActive()) bindFields(cursor->columns());
        m_cursor = std::move(cursor);
        // A filter set before opening is compiled here, now that field indexes exist.
        if (m_filtered && !m_filter.trimmed().isEmpty() && !m_compiledFilter)
            m_compiledFilter = compileFilter();
        // With a fetch block only that many rows are read now; the rest follow as navigation needs
        // them.
        if (m_fetchBlock > 0) fetchMore(m_fetchBlock);
        else fetchAll();
    } catch (...) {
        m_cursor = std::move(previousCursor);
        m_rows = std::move(previousRows);
        m_all = std::move(previousAll);
        m_current = previousCurrent;
        m_masterKeyRead = previousMasterKey;
        throw;
    }
    m_current = m_rows.empty() ? -1 : 0;
    m_bof = true;
    m_eof = m_rows.empty();
}

bool Dataset::canFetchMore() const { return m_cursor != nullptr; }

int Dataset::fetchMore(int rows) {
    const int before = int(m_rows.size());
    for (int i = 0; i < rows && fetchOne(); ++i) {}
    return int(m_rows.size()) - before;
}

void Dataset::fetchAll() {
    while (fetchOne()) {}
}

void Dataset::open() {
    if (isActive()) return;
    if (!m_connection) throw DatasetError(QString("Набор данных «%1» не связан с базой").arg(objectName()));
    // The old field order is kept so that LayoutChanged is told only when the table's columns came
    // back different.
    const std::vector<Field*> previousFields = std::move(m_fieldOrder);
    m_fieldOrder.clear();
    // The filter is recompiled on open because field indexes may change.
    m_compiledFilter.reset();
    readRows();
    setState(DatasetState::Browse);
    if (Record* r = currentRecord()) recalculate(*r);
    if (!previousFields.empty() && previousFields != m_fieldOrder) notify(DataEvent::LayoutChanged);
    notify(DataEvent::ActiveChanged);
    // The handlers run after the links already know the dataset is open.
    if (afterOpen) afterOpen(*this);
    if (afterScroll) afterScroll(*this);
}

void Dataset::close() {
    if (!isActive()) return;
    // beforeClose runs while the rows and the state are still as they were.
    if (beforeClose) beforeClose(*this);
    m_cursor.reset();
    m_rows.clear();
    m_all.clear();
    m_backup.clear();
    m_current = -1;
    m_modified = false;
    m_bof = m_eof = true;
    m_state = DatasetState::Inactive;
    emit stateChanged(m_state);
    notify(DataEvent::ActiveChanged);
}

void Dataset::refresh() {
    requireActive();
    checkBrowseMode();
    const Record* current = currentRecord();
    const int oldRow = m_current;
    QVariant key;
    // The current row's key, or its RDB$DB_KEY, is taken so that the same row can be found again
    // after the re-read.
    if (current) key = m_keyless ? QVariant(current->dbKey) : current->data.value(keyField() ? keyField()->index() : -1);
    readRows();
    if (!isNullValue(key)) {
        const int keyIndex = m_keyless ? -1 : keyField()->index();
        for (int i = 0;; ++i) {
            if (i >= int(m_rows.size())) {
                // More rows are fetched only while the search has not passed the old position.
                // Example: with a block of 100 and the row at 250, blocks are fetched until row
                // 250 is in; if the key is not found in the rows read by then, the search stops
                // and the first row stays current.
                if (i > oldRow || !canFetchMore() || fetchMore(qMax(m_fetchBlock, 1)) == 0) break;
            }
            if (i >= int(m_rows.size())) break;
            const Record* r = m_rows[i];
            if (m_keyless ? r->dbKey == key.toByteArray() : sameValues(r->data.value(keyIndex), key)) {
                m_current = i;
                m_bof = m_current == 0;
                m_eof = false;
                break;
            }
        }
    }
    if (Record* r = currentRecord()) recalculate(*r);
    notify(DataEvent::DataSetChanged);
}

void Dataset::refreshRecord() {
    requireActive();
    checkBrowseMode();
    Record* record = currentRecord();
    if (!record) return;
    QVariant id = m_keyless ? QVariant(record->dbKey) : record->data.value(keyField()->index());
    // The row is re-read by its key alone; no result means it is gone from the table, so it leaves
    // the dataset too.
    const QList<fb::Row> rows = m_connection->query(selectSql(true), {id});
    if (rows.isEmpty()) {
        recalculateAndNotify(DataEvent::RowRemoved, removeRecord(record));
        return;
    }
    // Only the packed values are replaced; the record keeps its serial, so bookmarks to it still
    // hold.
    record->data = std::move(recordFromRow(rows.first())->data);
    notify(DataEvent::DataSetChanged);
}

void Dataset::setListCondition(const QString& condition) {
    // Before opening, the condition is only stored for the first read.
    if (!isActive()) {
        m_listCondition = condition;
        return;
    }
    checkBrowseMode();
    const QString previous = std::exchange(m_listCondition, condition);
    try {
        readRows();
    } catch (...) {
        // readRows keeps the old rows on failure, and restoring the condition keeps it in step
        // with them.
        m_listCondition = previous;
        throw;
    }
    if (Record* r = currentRecord()) recalculate(*r);
    notify(DataEvent::DataSetChanged);
    if (afterScroll) afterScroll(*this);
}

void Dataset::masterChanged(bool scrolled) {
    if (!isActive()) return;
    const Dataset* master = m_masterLink->dataset();
    if (!master || !master->isActive()) {
        // A closed master has no rows, so neither has its detail; nothing to ask the database.
        if (isEditing()) cancel();
        m_cursor.reset();
        m_rows.clear();
        m_all.clear();
        m_current = -1;
        m_bof = m_eof = true;
        m_masterKeyRead = QVariant();
        notify(DataEvent::DataSetChanged);
        return;
    }
    const QVariant key = masterValue();
    // Unless the master scrolled, an unchanged key value means the rows already read still apply.
    if (!scrolled && sameValues(key, m_masterKeyRead)) return;
    // Pending edits of the detail are posted or cancelled before its rows are replaced.
    checkBrowseMode();
    readRows();
    if (Record* r = currentRecord()) recalculate(*r);
    notify(DataEvent::DataSetChanged);
    if (afterScroll) afterScroll(*this);
}

// ---------------------------------------------------------------- values

Dataset::Record* Dataset::currentRecord() const {
    // An m_current out of range, -1 included, gives no record.
    return m_current >= 0 && m_current < int(m_rows.size()) ? m_rows[m_current] : nullptr;
}

QVariant Dataset::activeValue(const Field* field) const {
    const int index = field->index();
    if (index < 0 || !isActive()) return QVariant();
    // During onCalcFields, data fields come from the stored record when one is being recalculated
    // and from the values being built otherwise; calculated fields always come from the values
    // being built.
    if (m_state == DatasetState::CalcFields && m_calcValues) {
        if (m_calcSource && index < m_dataFieldCount) return m_calcSource->value(index);
        return m_calcValues->value(index);
    }
    const Record* r = currentRecord();
    return r ? r->data.value(index) : QVariant();
}

void Dataset::setActiveValue(Field* field, const QVariant& value) {
    const int index = field->index();
    if (index < 0 || !isActive())
        throw DatasetError(QString("Набор данных «%1» закрыт").arg(objectName()));
    if (m_state == DatasetState::CalcFields && m_calcValues) {
        // Only calculated fields may be set from onCalcFields.
        if (!field->isCalculated())
            throw DatasetError(QString("Поле «%1» нельзя изменить при расчёте").arg(field->fieldName()));
        (*m_calcValues)[index] = value;
        return;
    }
    if (!isEditing())
        throw DatasetError(QString("Набор данных «%1» не в режиме редактирования или вставки").arg(objectName()));
    Record* r = currentRecord();
    QList<QVariant> values = r->data.values();
    // Setting the same value with the same type does nothing: no modified flag and no
    // notification.
    if (sameValues(values[index], value) && values[index].typeId() == value.typeId()) return;
    values[index] = value;
    m_modified = true;
    // Kept before calculating, so the loop below can tell which calculated fields changed.
    const QList<QVariant> before = values;
    // Setting a calculated field directly does not run onCalcFields again.
    if (!field->isCalculated()) calculate(values);
    r->data.assign(values);
    notify(DataEvent::RecordChanged, field);
    // The calculated fields that follow the change are changed fields too: their controls
    // show the new values at once.
    for (Field* f : m_fieldOrder)
        if (f->isCalculated() && !sameValues(before.value(f->index()), values.value(f->index())))
            notify(DataEvent::RecordChanged, f);
}

QVariant Dataset::rowValue(int row, int fieldIndex) const {
    if (row < 0 || row >= int(m_rows.size())) return QVariant();
    // Reads a visible row by position without moving; a row out of range gives an invalid value.
    return m_rows[row]->data.value(fieldIndex);
}

// ---------------------------------------------------------------- navigation

void Dataset::requireWritable() const {
    if (m_readOnly) throw DatasetError(QString("Набор данных «%1» только для чтения").arg(objectName()));
}

void Dataset::requireActive() const {
    if (!isActive()) throw DatasetError(QString("Набор данных «%1» закрыт").arg(objectName()));
}

void Dataset::moveTo(int row, bool notifyAlways) {
    while (row >= int(m_rows.size()) && canFetchMore()) fetchMore(qMax(m_fetchBlock, 1));
    // Example: with 5 rows and no more to fetch, a target of 9 lands on row 4; with no rows the
    // position becomes -1.
    row = std::clamp(row, m_rows.empty() ? -1 : 0, int(m_rows.size()) - 1);
    const int distance = row - m_current;
    m_current = row;
    // Moving to the same row tells nothing unless notifyAlways is set.
    if (distance == 0 && !notifyAlways) return;
    if (Record* r = currentRecord()) recalculate(*r);
    notify(DataEvent::Scrolled, nullptr, distance);
    if (afterScroll) afterScroll(*this);
}

void Dataset::first() {
    requireActive();
    checkBrowseMode();
    moveTo(0);
    m_bof = true;
    m_eof = m_rows.empty();
}

void Dataset::last() {
    requireActive();
    checkBrowseMode();
    // Every remaining row is read first, so the true last row becomes current.
    fetchAll();
    moveTo(int(m_rows.size()) - 1);
    m_eof = true;
    m_bof = m_rows.empty();
}

void Dataset::next() {
    requireActive();
    checkBrowseMode();
    if (m_current + 1 >= int(m_rows.size()) && canFetchMore()) fetchMore(qMax(m_fetchBlock, 1));
    if (m_current + 1 >= int(m_rows.size())) {
        // At the end, next only sets eof: it neither moves nor notifies.
        m_eof = true;
        return;
    }
    moveTo(m_current + 1);
    m_bof = false;
    m_eof = false;
}

void Dataset::prior() {
    requireActive();
    checkBrowseMode();
    if (m_current <= 0) {
        m_bof = true;
        return;
    }
    moveTo(m_current - 1);
    m_bof = false;
    m_eof = false;
}

void Dataset::moveBy(int distance) {
    requireActive();
    checkBrowseMode();
    const int target = m_current + distance;
    moveTo(target);
    // bof when the target lay before the first row; eof when a forward move was clamped. Example:
    // at row 3 of 5, moveBy(4) targets 7, lands on 4 and sets eof.
    m_bof = target < 0 || m_rows.empty();
    m_eof = m_current != target && distance > 0;
}

void Dataset::setRecNo(int row) {
    requireActive();
    checkBrowseMode();
    moveTo(row);
    m_bof = m_current <= 0;
    m_eof = m_rows.empty();
}

bool Dataset::locate(const QString& fieldName, const QVariant& value, int options) {
    requireActive();
    checkBrowseMode();
    const Field* f = fieldByName(fieldName);
    const int index = f->index();
    const QVariant probe = f->comparable(value);
    const Qt::CaseSensitivity cs = (options & CaseInsensitive) ? Qt::CaseInsensitive : Qt::CaseSensitive;
    // A partial search with a null probe falls back to an exact match on null.
    const bool partial = (options & PartialKey) && !isNullValue(probe);
    // Partial keys compare prefixes of displayed text, so a probe of 15 matches a value shown as
    // 150.
    const QString text = partial ? DisplayFormat::formatValue(probe) : QString();
    for (int i = 0;; ++i) {
        // Rows are fetched in blocks of at least 100 while searching; a failed search leaves the
        // current row where it was.
        if (i >= int(m_rows.size()) && (!canFetchMore() || fetchMore(qMax(m_fetchBlock, 100)) == 0)) return false;
        if (i >= int(m_rows.size())) return false;
        const QVariant v = m_rows[i]->data.value(index);
        const bool match = partial ? !isNullValue(v) && DisplayFormat::formatValue(v).startsWith(text, cs)
                                   : sameValues(v, probe, cs);
        if (match) {
            moveTo(i);
            m_bof = m_current == 0;
            m_eof = false;
            return true;
        }
    }
}

Dataset::Bookmark Dataset::bookmark() const {
    const Record* r = currentRecord();
    // Bookmark 0 means no record; serials start at 1.
    return r ? r->serial : 0;
}

int Dataset::rowOfBookmark(Bookmark bookmark) const {
    if (bookmark == 0) return -1;
    // A linear search over the visible rows only; a row hidden by the filter has no position.
    const auto it = std::find_if(m_rows.begin(), m_rows.end(), [&](const Record* r) { return r->serial == bookmark; });
    return it == m_rows.end() ? -1 : int(it - m_rows.begin());
}

bool Dataset::bookmarkValid(Bookmark bookmark) const { return rowOfBookmark(bookmark) >= 0; }

void Dataset::gotoBookmark(Bookmark bookmark) {
    requireActive();
    checkBrowseMode();
    const int row = rowOfBookmark(bookmark);
    // A bookmark to a row that was removed or is hidden by the filter fails here.
    if (row < 0) throw DatasetError(QStringLiteral("Запись не найдена"));
    moveTo(row);
    m_bof = m_eof = false;
}

void Dataset::sortRows(const Field* field, bool ascending) {
    requireActive();
    checkBrowseMode();
    if (!field || field->index() < 0) return;
    const int index = field->index();
    const Record* current = currentRecord();
    // m_all is sorted rather than just the visible rows, so the order survives a change of filter;
    // stable_sort keeps equal rows in their previous order.
    std::stable_sort(m_all.begin(), m_all.end(), [&](const auto& a, const auto& b) {
        const int c = a->data.compare(index, b->data);
        return ascending ? c < 0 : c > 0;
    });
    rebuildVisibleRows();
    const auto it = std::find(m_rows.begin(), m_rows.end(), current);
    // The row that was current stays current at its new position, or the first row when it is no
    // longer visible.
    m_current = it == m_rows.end() ? (m_rows.empty() ? -1 : 0) : int(it - m_rows.begin());
    notify(DataEvent::DataSetChanged);
}

// ---------------------------------------------------------------- filter

std::unique_ptr<FilterExpression> Dataset::compileFilter() const {
    // Field names in the filter resolve to field indexes, and each literal is converted by its
    // field's comparable before matching.
    return FilterExpression::parse(
        m_filter,
        [this](const QString& name) {
            const Field* f = findField(name);
            return f ? f->index() : -1;
        },
        [this](int index, const QVariant& literal) { return m_fieldOrder[index]->comparable(literal); });
}

bool Dataset::passesFilter(const Record& record) const {
    return !m_compiledFilter || m_compiledFilter->matches([&](int i) { return record.data.value(i); });
}

void Dataset::rebuildVisibleRows() {
    m_rows.clear();
    m_rows.reserve(m_all.size());
    for (const auto& r : m_all)
        if (passesFilter(*r)) m_rows.push_back(r.get());
}

void Dataset::setFilter(const QString& filter) {
    // An unchanged text does nothing, not even re-filtering.
    if (filter == m_filter) return;
    if (isActive()) checkBrowseMode();
    m_filter = filter;
    if (m_filtered) setFiltered(true);   // re-applies
}

void Dataset::setFiltered(bool filtered) {
    if (isActive()) checkBrowseMode();
    std::unique_ptr<FilterExpression> compiled;
    // Compiling before anything is assigned means a filter that fails to parse leaves the old one
    // in force; a closed dataset compiles it in readRows on open.
    if (filtered && !m_filter.trimmed().isEmpty() && isActive())
        compiled = compileFilter();
    m_filtered = filtered;
    m_compiledFilter = std::move(compiled);
    if (!isActive()) return;
    rebuildVisibleRows();
    // Re-filtering moves to the first row.
    m_current = m_rows.empty() ? -1 : 0;
    m_bof = true;
    m_eof = m_rows.empty();
    if (Record* r = currentRecord()) recalculate(*r);
    notify(DataEvent::DataSetChanged);
}

// ---------------------------------------------------------------- editing

void Dataset::setState(DatasetState state) {
    // Setting the same state emits and tells nothing.
    if (m_state == state) return;
    m_state = state;
    emit stateChanged(state);
    notify(DataEvent::StateChanged);
}

void Dataset::checkBrowseMode() {
    if (!isEditing()) return;
    // Controls first write their typed text into the fields; an edit or insert with no change is
    // cancelled, so an untouched new row is dropped.
    notify(DataEvent::UpdateRecord);
    if (m_modified) post();
    else cancel();
}

void Dataset::newRecord(bool append) {
    requireActive();
    requireWritable();
    checkBrowseMode();
    if (beforeInsert) beforeInsert(*this);
    QList<QVariant> values(qsizetype(m_fieldOrder.size()));
    for (int i = 0; i < m_dataFieldCount; ++i) {
        const Field* f = m_fieldOrder[i];
        // Defaults are coerced to the field's type.
        if (f->defaultValue().isValid()) values[i] = f->coerce(f->defaultValue());
    }
    if (m_masterLink) {
        // A detail row starts with its link field set to the master's key.
        if (const Field* f = findField(m_detailField); f && f->index() >= 0)
            values[f->index()] = f->coerce(masterValue());
    }
    calculate(values);
    auto record = std::make_unique<Record>();
    record->serial = ++m_lastSerial;
    record->data.assign(values);

    Record* r = record.get();
    // Insert puts the row before the current one, both in m_all and at the same visible position;
    // append puts it at the end of both, as does insert with no current row.
    Record* before = append ? nullptr : currentRecord();
    const auto allPos = before ? std::find_if(m_all.begin(), m_all.end(), [&](const auto& p) { return p.get() == before; })
                               : m_all.end();
    m_all.insert(allPos, std::move(record));
    // Example: with 3 rows and current row 1, insert places the new row at 1 and pushes the old
    // row 1 to 2, while append places it at 3.
    const int row = before ? m_current : int(m_rows.size());
    m_rows.insert(m_rows.begin() + row, r);
    m_current = row;
    m_bof = m_eof = false;
    m_backup.clear();
    m_modified = false;
    // RowInserted comes before StateChanged, so links already have the row when they see the
    // Insert state.
    notify(DataEvent::RowInserted, nullptr, row);
    setState(DatasetState::Insert);
    if (afterInsert) afterInsert(*this);
}

void Dataset::append() { newRecord(true); }

void Dataset::insert() { newRecord(false); }

void Dataset::edit() {
    requireActive();
    if (isEditing()) return;
    requireWritable();
    Record* r = currentRecord();
    // Editing an empty dataset starts an insert instead.
    if (!r) {
        insert();
        return;
    }
    // The values before editing are kept for cancel, and postUpdate compares with them and takes
    // the original key from them.
    m_backup = r->data.values();
    m_modified = false;
    setState(DatasetState::Edit);
}

void Dataset::post() {
    requireActive();
    if (!isEditing()) return;
    // With postUnit set the post runs inside it; the nested call to post comes back here with
    // m_inPostUnit set and does the actual write.
    if (postUnit && !m_inPostUnit) {
        postAsUnit();
        return;
    }
    notify(DataEvent::UpdateRecord);
    if (beforePost) beforePost(*this);
    Record& r = *currentRecord();
    for (int i = 0; i < m_dataFieldCount; ++i) {
        const Field* f = m_fieldOrder[i];
        // Required data fields are checked before any SQL is sent.
        if (f->isRequired() && r.data.isNull(i))
            throw DatasetError(QString("Поле «%1» должно иметь значение").arg(f->displayLabel()));
    }
    if (m_state == DatasetState::Insert) postInsert(r);
    else postUpdate(r);
    // The row is in the database: the dataset is in Browse whatever the steps below throw, so
    // that the next post cannot write the row a second time.
    m_backup.clear();
    m_modified = false;
    m_state = DatasetState::Browse;
    {
        const ScopeExit tell([this] {
            emit stateChanged(m_state);
            notify(DataEvent::StateChanged);
            notify(DataEvent::DataSetChanged);
        });
        recalculate(r);
    }
    // afterPost runs only when recalculating the posted row succeeded.
    if (afterPost) afterPost(*this);
}

void Dataset::postAsUnit() {
    // What the controls hold is part of the record that a failed unit gives back.
    notify(DataEvent::UpdateRecord);
    Record* record = currentRecord();
    const DatasetState state = m_state;
    // Values, backup and modified flag are saved so that a unit failing after the inner post can
    // put the record back in its editing state.
    const QList<QVariant> values = record->data.values();
    const QList<QVariant> backup = m_backup;
    const bool modified = m_modified;
    m_inPostUnit = true;
    try {
        postUnit(*this, [this] { post(); });
    } catch (...) {
        m_inPostUnit = false;
        // Restored only if the inner post got as far as Browse and the same row is still current;
        // a failure earlier leaves the editing state as it is.
        if (m_state == DatasetState::Browse && currentRecord() == record) {
            record->data.assign(values);
            m_backup = backup;
            m_modified = modified;
            setState(state);
            notify(DataEvent::DataSetChanged);
        }
        throw;
    }
    m_inPostUnit = false;
}

void Dataset::postInsert(Record& record) {
    QList<QVariant> values = record.data.values();
    Field* key = keyField();
    // A null key is filled from the generator before the insert and written into the record, so
    // the row knows its key.
    if (key && !m_generator.isEmpty() && isNullValue(values[key->index()])) {
        values[key->index()] = key->coerce(m_connection->generatorValue(m_generator, 1));
        record.data.assign(values);
    }
    QStringList columns, marks;
    QList<QVariant> params;
    for (int i = 0; i < m_dataFieldCount; ++i) {
        // Null columns are left out so the table's defaults apply; with no values at all the
        // insert uses DEFAULT VALUES.
        if (isNullValue(values[i])) continue;
        columns << fb::quoteIdentifier(m_fieldOrder[i]->fieldName());
        marks << QStringLiteral("?");
        params << values[i];
    }
    QString sql = "INSERT INTO " + fb::quoteIdentifier(m_table);
    sql += columns.isEmpty() ? QStringLiteral(" DEFAULT VALUES")
                             : " (" + columns.join(", ") + ") VALUES (" + marks.join(", ") + ")";
    if (m_keyless) {
        // The new row's RDB$DB_KEY is read back so that later updates and deletes can find it.
        const fb::Row returned = m_connection->executeReturning(sql + " RETURNING RDB$DB_KEY", params);
        record.dbKey = returned.value(0).toByteArray();
    } else {
        m_connection->execute(sql, params);
    }
}

// Appends its parameters to params after any SET parameters, matching the order of the
// placeholders.
QString Dataset::whereForRecord(const Record& record, const QList<QVariant>& original, QList<QVariant>& params) const {
    if (!m_keyless) {
        // The original key value is used, so a row whose key was edited is still found.
        params << original.value(keyField()->index());
        return " WHERE " + fb::quoteIdentifier(m_keyField) + " = ?";
    }
    // The record key alone may belong to another row by now; the values read must match too.
    QString where = QStringLiteral(" WHERE RDB$DB_KEY = ?");
    params << record.dbKey;
    for (int i = 0; i < m_dataFieldCount; ++i) {
        // Blob columns take no part in the match.
        if (m_fieldOrder[i]->type() == FieldType::Blob) continue;
        where += " AND " + fb::quoteIdentifier(m_fieldOrder[i]->fieldName()) + " IS NOT DISTINCT FROM ?";
        params << original.value(i);
    }
    return where;
}

void Dataset::postUpdate(Record& record) {
    const QList<QVariant> values = record.data.values();
    QStringList sets;
    QList<QVariant> params;
    for (int i = 0; i < m_dataFieldCount; ++i) {
        // Only columns whose value differs from the backup are written; a record with no change
        // sends no SQL.
        if (sameValues(values[i], m_backup.value(i))) continue;
        sets << fb::quoteIdentifier(m_fieldOrder[i]->fieldName()) + " = ?";
        params << values[i];
    }
    if (sets.isEmpty()) return;
    QString sql = "UPDATE " + fb::quoteIdentifier(m_table) + " SET " + sets.join(", ");
    sql += whereForRecord(record, m_backup, params);
    // Zero rows changed is reported as the record being gone.
    if (m_connection->execute(sql, params) == 0) throw DatasetError(RecordGoneText);
}

void Dataset::cancel() {
    if (!isEditing()) return;
    Record* r = currentRecord();
    int removed = -1;
    if (m_state == DatasetState::Insert) {
        // Cancelling an insert removes the new row from the dataset.
        removed = removeRecord(r);
    } else if (r) {
        r->data.assign(m_backup);
    }
    m_backup.clear();
    m_modified = false;
    setState(DatasetState::Browse);
    if (removed >= 0) recalculateAndNotify(DataEvent::RowRemoved, removed);
    else recalculateAndNotify(DataEvent::DataSetChanged);
    if (afterCancel) afterCancel(*this);
}

int Dataset::removeRecord(Record* record) {
    int index = -1;
    const auto row = std::find(m_rows.begin(), m_rows.end(), record);
    if (row != m_rows.end()) {
        index = int(row - m_rows.begin());
        m_rows.erase(row);
        // Example: with current row 3, removing row 1 makes it 2; removing the current last row
        // moves to the one before.
        if (m_current > index || m_current >= int(m_rows.size())) --m_current;
        if (m_current < 0 && !m_rows.empty()) m_current = 0;
    }
    const auto it = std::find_if(m_all.begin(), m_all.end(), [&](const auto& p) { return p.get() == record; });
    if (it != m_all.end()) m_all.erase(it);
    m_eof = m_rows.empty();
    m_bof = m_rows.empty();
    return index;
}

void Dataset::remove() {
    requireActive();
    // Deleting a row that is still being inserted only cancels it; nothing is sent to the
    // database.
    if (m_state == DatasetState::Insert) {
        cancel();
        return;
    }
    requireWritable();
    Record* r = currentRecord();
    if (!r) throw DatasetError(QStringLiteral("Нет записей для удаления"));
    // Pending edits are dropped first, so the WHERE built below matches the values as read.
    if (m_state == DatasetState::Edit) {
        r->data.assign(m_backup);
        m_backup.clear();
        m_modified = false;
        setState(DatasetState::Browse);
    }
    if (beforeDelete) beforeDelete(*this);
    QList<QVariant> params;
    const QString sql = "DELETE FROM " + fb::quoteIdentifier(m_table) + whereForRecord(*r, r->data.values(), params);
    if (m_connection->execute(sql, params) == 0) throw DatasetError(RecordGoneText);
    recalculateAndNotify(DataEvent::RowRemoved, removeRecord(r));
    if (afterDelete) afterDelete(*this);
    if (afterScroll) afterScroll(*this);
}

// ---------------------------------------------------------------- controls

void Dataset::disableControls() {
    // Nested calls are counted; only the outermost one records the state and clears the changed
    // flag.
    if (m_disableCount++ == 0) {
        m_changedWhileDisabled = false;
        m_stateAtDisable = m_state;
    }
}

void Dataset::enableControls() {
    // Extra enable calls are ignored; only the last matching one notifies, and only when something
    // was held back.
    if (m_disableCount == 0 || --m_disableCount > 0) return;
    if (m_changedWhileDisabled) {
        m_changedWhileDisabled = false;
        if (m_state != m_stateAtDisable) notify(DataEvent::StateChanged);
        notify(DataEvent::DataSetChanged);
    }
}

void Dataset::notify(DataEvent event, Field* field, int info) {
    // While controls are disabled only the non-visual links (master-detail) are told; the
    // visual ones get one DataSetChanged when controls are enabled again.
    const bool visualToo = m_disableCount == 0 || event == DataEvent::ActiveChanged;
    if (!visualToo) m_changedWhileDisabled = true;
    // Walks a copy, since a handler may detach a source.
    const QList<DataSource*> sources = m_sources;
    for (DataSource* source : sources)
        if (m_sources.contains(source)) source->notify(event, field, info, visualToo);
}
