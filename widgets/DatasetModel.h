#pragma once

// A Qt table model over a dataset: one row per row read, columns chosen by field name, texts
// in the fields' display formats. It fetches further rows when the view asks for them and
// follows every change of the dataset through its data link: rows inserted and removed at
// their positions, values changed in place; it resets itself only when the columns change or
// the dataset opens or closes.

#include "data/DataSource.h"

#include <QAbstractTableModel>
#include <QString>
#include <QStringList>

#include <functional>

#include <vector>

class Field;

struct GridColumn {
    QString fieldName;
    QString title = {};   // empty: the field's label
    int width = 0;        // pixels; 0: from the field's display width
    // A lookup column: its cell editor is a combo of the list dataset's lookupListField
    // values; choosing one stores that list row's lookupKeyField value into the field (both
    // NAME for the copied names of the reference books).
    DataSource* lookupSource = nullptr;
    QString lookupKeyField = {};
    QString lookupListField = {};
};

class DatasetModel : public QAbstractTableModel, private DataLink {
    Q_OBJECT
public:
    explicit DatasetModel(QObject* parent = nullptr);
    ~DatasetModel() override;

    void setDataSource(DataSource* source);
    DataSource* dataSource() const { return DataLink::dataSource(); }
    Dataset* dataset() const { return DataLink::dataset(); }

    // Without columns every visible field is shown. A column naming a field the dataset does
    // not have throws DatasetError here (or when the dataset opens, if it is closed now).
    void setColumns(const std::vector<GridColumn>& columns);
    const std::vector<GridColumn>& columns() const { return m_columns; }
    Field* fieldAt(int column) const;
    int columnWidth(int column, int characterWidth) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

    // --- editing. A read-only model (the default) edits nothing; otherwise a cell is editable
    // when its dataset is not read-only and its field is a data field that is not read-only.
    void setReadOnly(bool readOnly);
    bool isReadOnly() const { return m_readOnly; }
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // EditRole: the text the operator edits. Writes through setCellText; false when refused.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    // Writes text typed into a cell: the dataset moves to the cell's row (ending a pending
    // edit there), goes into edit and the field takes the text (a lookup column: the key of
    // the list row showing it). Text equal to the cell's own changes nothing. Throws
    // DataError when the row cannot be left or the field refuses the text.
    void setCellText(const QModelIndex& index, const QString& text);
    // The texts a lookup column offers (empty for other columns).
    QStringList lookupTexts(int column) const;
    bool isLookup(int column) const { return lookupField(column, false) != nullptr; }

    // Called first when the dataset starts a post or a browse-mode check: the grid writes its
    // open editor into the field. May throw to stop the post.
    std::function<void()> onUpdateRecord;

signals:
    // The dataset's current row moved (or the rows were re-read).
    void currentRowChanged(int row);
    // The dataset's state changed (browse, edit, insert).
    void stateChanged();
    // Other fields are shown than before (the first opening, new columns, another dataset):
    // the grid sizes its columns anew.
    void columnsChanged();

private:
    void activeChanged() override;
    void dataSetChanged() override;
    void recordChanged(Field* field) override;
    void dataSetScrolled(int distance) override;
    void editingChanged() override;
    void rowInserted(int row) override;
    void rowRemoved(int row) override;
    void layoutChanged() override;
    void updateRecord() override;
    Field* lookupField(int column, bool key) const;
    QString lookupText(int column, const QVariant& key) const;

    void rebuild();
    void syncRowCount();
    void currentMoved();
    std::vector<Field*> resolveFields() const;

    std::vector<GridColumn> m_columns;
    std::vector<Field*> m_fields;
    std::vector<Field*> m_announcedFields;
    int m_rows = 0;
    bool m_readOnly = true;
};
