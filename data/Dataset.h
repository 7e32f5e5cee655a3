#pragma once

// The cursor-and-state dataset the windows work with: a table read into memory (on demand),
// a current record, the browse/edit/insert states, posting that writes one statement and
// commits at once, master-detail links, a client-side filter and the notifications that
// data-aware controls listen to.

#include "data/DataError.h"
#include "data/DataSource.h"
#include "data/Field.h"

#include <QObject>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

namespace fb {
class Connection;
class Cursor;
struct Column;
} // namespace fb

class FilterExpression;
class PackedRecord;

// An error of a dataset (a closed dataset, a missing field, a required field left empty, a
// row changed elsewhere); the gateway's own errors reach the caller as fb::Error. Both are
// DataErrors.
class DatasetError : public DataError {
public:
    using DataError::DataError;
};

enum class DatasetState { Inactive, Browse, Edit, Insert, CalcFields };

class Dataset : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<void(Dataset&)>;
    // A row's own serial number: 0 is no row, and a number is never given to another row, so a
    // bookmark of a row that is gone finds nothing.
    using Bookmark = quint64;

    explicit Dataset(const QString& name, QObject* parent = nullptr);
    ~Dataset() override;

    // --- configuration (before open, unless said otherwise)
    void setConnection(fb::Connection* connection) { m_connection = connection; }
    fb::Connection* connection() const { return m_connection; }
    void setTableName(const QString& table) { m_table = table; }
    const QString& tableName() const { return m_table; }
    // The primary key column and the generator that fills it at the first post. A table
    // without a key is identified by its record key and the values read.
    void setKey(const QString& keyField, const QString& generator = {});
    const QString& keyFieldName() const { return m_keyField; }
    const QString& generatorName() const { return m_generator; }
    void setOrderBy(const QString& orderBy) { m_orderBy = orderBy; }
    // Rows read when the dataset opens and in each later block; 0 reads every row at once.
    void setFetchBlock(int rows) { m_fetchBlock = rows; }
    // A condition in SQL added to the query; re-reads the rows when the dataset is open.
    void setListCondition(const QString& condition);
    const QString& listCondition() const { return m_listCondition; }
    // Detail of master: rows whose detailField equals the master's masterField.
    void setMasterSource(DataSource* master, const QString& masterField, const QString& detailField);

    // --- fields
    // Declares a field of the table (its type and size come from the table when it opens) or
    // returns the one already declared.
    Field* field(const QString& name);
    Field* addCalculatedField(const QString& name, FieldType type, int size = 0);
    Field* findField(const QString& name) const;
    Field* fieldByName(const QString& name) const;   // throws when missing
    // The field a control, a grid column or a lookup is bound to, checked when the binding is
    // set up: on an open dataset a missing field throws DatasetError naming it; on a closed one
    // the field is declared, so that opening the dataset fails when its table lacks it.
    Field* requireField(const QString& name);
    const std::vector<Field*>& fields() const { return m_fieldOrder; }
    Field* keyField() const;

    // --- handlers
    Handler beforeInsert, afterInsert, beforePost, afterPost, afterCancel, beforeDelete,
        afterDelete, afterScroll, afterOpen, beforeClose, onCalcFields;

    // A post as one unit of work with what its handlers write. When set, post() runs its
    // statement and the after-post handler as work() inside postUnit(*this, work): the owner
    // opens an fb::Transaction around work(), for instance. When the unit throws, nothing of it
    // is stored and the record is back in its insert or edit state with the operator's input,
    // as after a failed statement.
    std::function<void(Dataset&, const std::function<void()>& work)> postUnit;

    // --- life
    void open();
    void close();
    bool isActive() const { return m_state != DatasetState::Inactive; }
    DatasetState state() const { return m_state; }
    bool isEditing() const { return m_state == DatasetState::Edit || m_state == DatasetState::Insert; }
    void refresh();          // re-reads every row, keeping the current record where it still is
    void refreshRecord();    // re-reads the current record from the database

    // --- navigation
    void first();
    void prior();
    void next();
    void last();
    void moveBy(int distance);
    void setRecNo(int row);  // 0-based row among the rows read
    int recNo() const { return m_current; }   // -1 when empty
    int recordCount() const { return int(m_rows.size()); }   // rows read (and passing the filter)
    bool isEmpty() const { return m_rows.empty() && !canFetchMore(); }
    bool bof() const { return m_bof; }
    bool eof() const { return m_eof; }
    bool canFetchMore() const;
    int fetchMore(int rows);
    void fetchAll();

    // --- editing
    void append();
    void insert();
    void edit();
    void post();
    void cancel();
    void remove();
    // Ends a pending edit or insert: a modified record is posted, an unmodified one cancelled.
    void checkBrowseMode();
    bool isModified() const { return m_modified; }
    // A read-only dataset refuses edit, insert, append and delete.
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }
    bool isReadOnly() const { return m_readOnly; }

    // --- client-side filter: "(ID_PARENT = 17)", "(F) AND (ID_PARENT = 17)", comparisons
    // (= <> < > <= >=) of fields with numbers, 'text' or NULL, joined by AND, OR, NOT.
    void setFilter(const QString& filter);
    const QString& filter() const { return m_filter; }
    void setFiltered(bool filtered);
    bool isFiltered() const { return m_filtered; }

    // --- search: values compare as compareValues() orders them, as in sorting and the filter;
    // PartialKey finds the shown text that begins with the value's.
    enum LocateOption { CaseInsensitive = 1, PartialKey = 2 };
    bool locate(const QString& fieldName, const QVariant& value, int options = 0);

    Bookmark bookmark() const;
    bool bookmarkValid(Bookmark bookmark) const;
    void gotoBookmark(Bookmark bookmark);

    void disableControls();
    void enableControls();
    bool controlsDisabled() const { return m_disableCount > 0; }

    // Sorts the rows already read by one field; the current record stays current.
    void sortRows(const Field* field, bool ascending);

    // Values of any row read, for grids and reports (row among the rows read).
    QVariant rowValue(int row, int fieldIndex) const;

    // Data sources over this dataset (kept by the sources themselves).
    const QList<DataSource*>& dataSources() const { return m_sources; }

signals:
    void stateChanged(DatasetState state);

private:
    friend class Field;
    friend class DataSource;
    struct Record;
    class MasterLink;

    // Field access for Field.
    QVariant activeValue(const Field* field) const;
    void setActiveValue(Field* field, const QVariant& value);

    void requireActive() const;
    void requireBrowse() const;
    void requireWritable() const;
    QString selectSql(bool oneRecord) const;
    QList<QVariant> selectParams() const;
    void bindFields(const QList<fb::Column>& columns);
    void readRows();
    bool fetchOne();
    std::unique_ptr<Record> recordFromRow(QList<QVariant> row);
    void calculate(QList<QVariant>& values, const PackedRecord* source = nullptr);
    void recalculate(Record& record);
    void rebuildVisibleRows();
    bool passesFilter(const Record& record) const;
    std::unique_ptr<FilterExpression> compileFilter() const;
    int rowOfBookmark(Bookmark bookmark) const;
    void moveTo(int row, bool notifyAlways = false);
    void setState(DatasetState state);
    void newRecord(bool append);
    void postAsUnit();
    void postInsert(Record& record);
    void postUpdate(Record& record);
    QString whereForRecord(const Record& record, const QList<QVariant>& original,
                           QList<QVariant>& params) const;
    Record* currentRecord() const;
    int removeRecord(Record* record);   // its row among the rows shown, or -1
    void recalculateAndNotify(DataEvent event, int row = 0);
    void masterChanged(bool scrolled);
    QVariant masterValue() const;
    void notify(DataEvent event, Field* field = nullptr, int info = 0);

    void addSource(DataSource* source) { m_sources.append(source); }
    void removeSource(DataSource* source) { m_sources.removeAll(source); }

    fb::Connection* m_connection = nullptr;
    QString m_table;
    QString m_keyField;
    QString m_generator;
    QString m_orderBy;
    QString m_listCondition;
    int m_fetchBlock = 0;
    bool m_keyless = true;

    std::vector<std::unique_ptr<Field>> m_ownedFields;
    std::vector<std::unique_ptr<Field>> m_retiredFields;
    std::vector<Field*> m_fieldOrder;
    int m_dataFieldCount = 0;

    std::vector<std::unique_ptr<Record>> m_all;
    std::vector<Record*> m_rows;       // the rows shown: all, or those passing the filter
    std::unique_ptr<fb::Cursor> m_cursor;
    int m_current = -1;
    quint64 m_lastSerial = 0;
    bool m_bof = true;
    bool m_eof = true;

    DatasetState m_state = DatasetState::Inactive;
    bool m_modified = false;
    bool m_readOnly = false;
    bool m_inPostUnit = false;
    QList<QVariant> m_backup;          // the record as it was before edit
    QList<QVariant>* m_calcValues = nullptr;   // the values a calculation works on
    const PackedRecord* m_calcSource = nullptr; // where its data fields are, when stored

    QString m_filter;
    bool m_filtered = false;
    std::unique_ptr<FilterExpression> m_compiledFilter;

    std::unique_ptr<MasterLink> m_masterLink;
    QString m_masterField;
    QString m_detailField;
    QVariant m_masterKeyRead;

    int m_disableCount = 0;
    bool m_changedWhileDisabled = false;
    DatasetState m_stateAtDisable = DatasetState::Inactive;
    QList<DataSource*> m_sources;
};
