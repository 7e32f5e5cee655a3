#pragma once

// The grid over a dataset: a table whose selected row is the dataset's current record, with a
// record indicator, sorting of the rows read by a title click (a second click
// reverses), a one-line search bar above the rows and the number of records below them.

#include "widgets/DatasetModel.h"

#include <QStyledItemDelegate>
#include <QWidget>

#include <functional>

class GridCellDelegate;
class QLabel;
class QLineEdit;
class QTableView;

class DBGrid : public QWidget {
    Q_OBJECT
public:
    // Draws one cell; return true when the cell was drawn by the handler. The option carries
    // the selection state; the handler may also only change the option and return false.
    using DrawCellHandler =
        std::function<bool(QPainter* painter, QStyleOptionViewItem& option, int row, Field* field)>;

    explicit DBGrid(QWidget* parent = nullptr);

    void setDataSource(DataSource* source);
    // A grid is read-only until setReadOnly(false). An editable grid edits its cells in place
    // (typing, F2 or a double click opens a cell; see DatasetModel::flags for which cells),
    // posts the row when the operator leaves it, and keeps the cell editor with the typed text
    // when the field or the post refuses it. A lookup column (GridColumn::lookupSource) edits
    // through a combo of the list's values.
    void setReadOnly(bool readOnly);
    bool isReadOnly() const;
    // Writes the text typed into the open cell into its field, as leaving the grid does; false
    // when the field refuses it (the error shown, the editor kept with the text).
    bool commitEditor();
    DataSource* dataSource() const { return m_model->dataSource(); }
    Dataset* dataset() const { return m_model->dataset(); }
    // A column naming a field the dataset does not have throws DatasetError (see
    // DatasetModel::setColumns).
    void setColumns(const std::vector<GridColumn>& columns);
    DatasetModel* model() const { return m_model; }
    QTableView* view() const { return m_view; }

    DrawCellHandler onDrawColumnCell;

    // The search bar: a line above the rows in which the operator types a value to find
    // among the rows read.
    void setSearchBarVisible(bool visible);
    bool isSearchBarVisible() const;
    QLineEdit* searchEdit() const { return m_search; }
    // Finds the next row read, from the current one, whose text in the current column (or
    // any column) contains text; true when found.
    bool findText(const QString& text, bool fromNext);

    // The column sorted by the last title click and its direction.
    int sortColumn() const { return m_sortColumn; }
    bool sortAscending() const { return m_sortAscending; }
    void sortByColumn(int column);

    QString recordCountText() const;

signals:
    // A row was double-clicked.
    void rowDoubleClicked();

private:
    void followDataset(int row);
    void viewRowChanged(const QModelIndex& current);
    void updateCount();
    void applyColumnWidths();
    bool leaveRow();

    DatasetModel* m_model;
    GridCellDelegate* m_delegate;
    QTableView* m_view;
    QWidget* m_searchBar;
    QLineEdit* m_search;
    QLabel* m_count;
    std::vector<int> m_widths;   // kept across a reset of the model
    bool m_syncing = false;
    int m_sortColumn = -1;
    bool m_sortAscending = true;
};
