#include "widgets/DBGrid.h"

#include "data/Dataset.h"
#include "data/ScopeExit.h"
#include "platform/Dialogs.h"
#include "widgets/GridCellDelegate.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QItemSelectionModel>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// The view's current row moves only when the grid lets it leave its row: a pending edit is
// posted first, and a refused post keeps the row (and its open editor).
class RowGate : public QItemSelectionModel {
public:
    RowGate(QAbstractItemModel* model, QObject* parent, std::function<bool()> leave)
        : QItemSelectionModel(model, parent), m_leave(std::move(leave)) {}
    void setCurrentIndex(const QModelIndex& index, QItemSelectionModel::SelectionFlags command) override {
        if (index.isValid() && currentIndex().isValid() && index.row() != currentIndex().row() && !m_leave()) return;
        const auto moving = setForScope(m_moving, true);
        QItemSelectionModel::setCurrentIndex(index, command);
    }
    void select(const QItemSelection& selection, QItemSelectionModel::SelectionFlags command) override {
        // A click on a row the grid did not let the cursor move to selects nothing either.
        if (!m_moving && currentIndex().isValid())
            for (const QModelIndex& i : selection.indexes())
                if (i.row() != currentIndex().row()) return;
        QItemSelectionModel::select(selection, command);
    }
    using QItemSelectionModel::select;

private:
    std::function<bool()> m_leave;
    bool m_moving = false;
};

// The record indicator: a column of row titles of a fixed width. Its size hint is that width;
// QHeaderView's own would measure the titles of up to 200 rows each time the rows change.
class RecordIndicator : public QHeaderView {
public:
    explicit RecordIndicator(QWidget* parent) : QHeaderView(Qt::Vertical, parent) {
        // As QTableView sets up its own vertical header.
        setSectionsClickable(true);
        setHighlightSections(true);
    }
    QSize sizeHint() const override { return {maximumWidth(), defaultSectionSize()}; }
};

} // namespace

DBGrid::DBGrid(QWidget* parent) : QWidget(parent), m_model(new DatasetModel(this)), m_view(new QTableView(this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_searchBar = new QWidget(this);
    auto* searchLayout = new QHBoxLayout(m_searchBar);
    searchLayout->setContentsMargins(4, 2, 4, 2);
    auto* searchLabel = new QLabel("Поиск:", m_searchBar);
    m_search = new QLineEdit(m_searchBar);
    m_search->setObjectName("SearchEdit");
    m_search->setAccessibleName("Поиск");
    searchLabel->setBuddy(m_search);
    searchLayout->addWidget(searchLabel);
    searchLayout->addWidget(m_search, 1);
    m_searchBar->hide();
    layout->addWidget(m_searchBar);

    // While rows come and go the view may move its current row on its own; the dataset already
    // stands where it should, and the model says so when the change is complete.
    // Connected before the view is, so that the hold is in place when the view reacts.
    const auto hold = [this] { m_syncing = true; };
    const auto release = [this] { m_syncing = false; };
    connect(m_model, &QAbstractItemModel::rowsAboutToBeInserted, this, hold);
    connect(m_model, &QAbstractItemModel::rowsAboutToBeRemoved, this, hold);
    connect(m_model, &QAbstractItemModel::modelAboutToBeReset, this, hold);
    connect(m_model, &QAbstractItemModel::rowsInserted, this, release);
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, release);
    connect(m_model, &QAbstractItemModel::modelReset, this, release);

    m_view->setObjectName("GridView");
    m_view->setVerticalHeader(new RecordIndicator(m_view));
    m_view->setModel(m_model);
    QItemSelectionModel* plain = m_view->selectionModel();
    m_view->setSelectionModel(new RowGate(m_model, m_view, [this] { return leaveRow(); }));
    delete plain;
    m_delegate = new GridCellDelegate(this);
    m_view->setItemDelegate(m_delegate);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setShowGrid(true);
    m_view->setWordWrap(false);
    m_view->setContextMenuPolicy(Qt::DefaultContextMenu);
    m_view->horizontalHeader()->setSectionsClickable(true);
    m_view->horizontalHeader()->setHighlightSections(false);
    m_view->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    m_view->verticalHeader()->setDefaultSectionSize(m_view->fontMetrics().height() + 6);
    m_view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_view->verticalHeader()->setFixedWidth(14);
    m_view->verticalHeader()->setDefaultAlignment(Qt::AlignCenter);
    layout->addWidget(m_view, 1);

    m_count = new QLabel(this);
    m_count->setObjectName("RecordCount");
    m_count->setContentsMargins(4, 1, 4, 1);
    layout->addWidget(m_count);

    connect(m_model, &DatasetModel::currentRowChanged, this, &DBGrid::followDataset);
    // A reset (the dataset opened or closed) gives the header its default sizes; the widths the
    // operator dragged come back unless the columns themselves changed.
    connect(m_model, &QAbstractItemModel::modelAboutToBeReset, this, [this] {
        if (!m_model->fieldAt(0)) return;   // nothing shown: keep what was saved before
        m_widths.clear();
        for (int c = 0; c < m_model->columnCount(); ++c) m_widths.push_back(m_view->columnWidth(c));
    });
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
        if (int(m_widths.size()) == m_model->columnCount())
            for (int c = 0; c < int(m_widths.size()); ++c) m_view->setColumnWidth(c, m_widths[c]);
        updateCount();
    });
    connect(m_model, &DatasetModel::columnsChanged, this, &DBGrid::applyColumnWidths);
    // Before a post, from wherever it comes, the open editor's text goes into its field.
    m_model->onUpdateRecord = [this] {
        const Dataset* d = dataset();
        if (d && m_delegate->editorIndex().row() == d->recNo()) m_delegate->commit();
    };
    // Back in Browse with text still typed: the dataset dropped it (cancel).
    connect(m_model, &DatasetModel::stateChanged, this, [this] {
        const Dataset* d = dataset();
        if (d && !d->isEditing()) m_delegate->revert();
    });
    connect(m_model, &QAbstractItemModel::rowsInserted, this, &DBGrid::updateCount);
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, &DBGrid::updateCount);
    connect(m_view->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) { viewRowChanged(current); });
    connect(m_view->horizontalHeader(), &QHeaderView::sectionClicked, this, &DBGrid::sortByColumn);
    connect(m_view, &QTableView::doubleClicked, this, [this] { emit rowDoubleClicked(); });
    connect(m_search, &QLineEdit::textEdited, this, [this](const QString& text) { findText(text, false); });
    connect(m_search, &QLineEdit::returnPressed, this, [this] { findText(m_search->text(), true); });
}

void DBGrid::setReadOnly(bool readOnly) {
    m_model->setReadOnly(readOnly);
    m_view->setEditTriggers(readOnly ? QAbstractItemView::NoEditTriggers
                                     : QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                           QAbstractItemView::AnyKeyPressed);
}

bool DBGrid::isReadOnly() const { return m_model->isReadOnly(); }

bool DBGrid::commitEditor() {
    if (!m_delegate->isTyped()) return true;
    const bool written = guarded([this] { m_delegate->commit(); });
    if (!written) m_delegate->focusEditor();
    return written;
}

bool DBGrid::leaveRow() {
    Dataset* d = dataset();
    if (m_syncing || !d || !d->isActive() || (!d->isEditing() && !m_delegate->isTyped())) return true;
    const bool left = guarded([&] {
        if (m_delegate->editorIndex().row() == d->recNo()) m_delegate->commit();
        d->checkBrowseMode();
    });
    if (!left) m_delegate->focusEditor();
    return left;
}

void DBGrid::setDataSource(DataSource* source) { m_model->setDataSource(source); }

void DBGrid::setColumns(const std::vector<GridColumn>& columns) { m_model->setColumns(columns); }

// A column sized from its field's width is at least as wide as its title.
void DBGrid::applyColumnWidths() {
    const int charWidth = m_view->fontMetrics().averageCharWidth();
    const QFontMetrics titleMetrics = m_view->horizontalHeader()->fontMetrics();
    const auto& columns = m_model->columns();
    for (int c = 0; c < m_model->columnCount(); ++c) {
        int width = m_model->columnWidth(c, charWidth);
        if (c >= int(columns.size()) || columns[c].width <= 0) {
            const QString title = m_model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
            width = qMax(width, titleMetrics.horizontalAdvance(title) + 12);
        }
        m_view->setColumnWidth(c, width);
    }
}

void DBGrid::followDataset(int row) {
    if (m_syncing) return;
    m_syncing = true;
    if (row >= 0 && row < m_model->rowCount()) {
        const int column = qMax(0, m_view->currentIndex().column());
        m_view->selectionModel()->setCurrentIndex(m_model->index(row, column),
                                                  QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        m_view->scrollTo(m_model->index(row, column));
    } else {
        m_view->selectionModel()->clearSelection();
    }
    m_syncing = false;
    updateCount();
}

void DBGrid::viewRowChanged(const QModelIndex& current) {
    if (m_syncing || !current.isValid()) return;
    Dataset* d = dataset();
    if (!d || !d->isActive() || d->recNo() == current.row()) return;
    m_syncing = true;
    guarded([&] { d->setRecNo(current.row()); });
    m_syncing = false;
    if (d->recNo() != current.row()) followDataset(d->recNo());
}

void DBGrid::updateCount() { m_count->setText(recordCountText()); }

QString DBGrid::recordCountText() const {
    const Dataset* d = dataset();
    const int n = d && d->isActive() ? d->recordCount() : 0;
    return QString("Записей: %1%2").arg(n).arg(d && d->canFetchMore() ? "+" : "");
}

void DBGrid::sortByColumn(int column) {
    Field* f = m_model->fieldAt(column);
    Dataset* d = dataset();
    if (!f || !d || !d->isActive()) return;
    m_sortAscending = column == m_sortColumn ? !m_sortAscending : true;
    m_sortColumn = column;
    guarded([&] { d->sortRows(f, m_sortAscending); });
    m_view->horizontalHeader()->setSortIndicatorShown(true);
    m_view->horizontalHeader()->setSortIndicator(column, m_sortAscending ? Qt::AscendingOrder : Qt::DescendingOrder);
}

void DBGrid::setSearchBarVisible(bool visible) {
    m_searchBar->setVisible(visible);
    if (visible) m_search->setFocus();
    else m_view->setFocus();
}

bool DBGrid::isSearchBarVisible() const { return !m_searchBar->isHidden(); }

bool DBGrid::findText(const QString& text, bool fromNext) {
    Dataset* d = dataset();
    if (text.isEmpty() || !d || !d->isActive() || d->recordCount() == 0) return false;
    const int rows = d->recordCount();
    const int start = qMax(0, d->recNo()) + (fromNext ? 1 : 0);
    const int column = m_view->currentIndex().column();
    for (int i = 0; i < rows; ++i) {
        const int row = (start + i) % rows;
        for (int c = 0; c < m_model->columnCount(); ++c) {
            if (column >= 0 && c != column) continue;
            if (m_model->index(row, c).data().toString().contains(text, Qt::CaseInsensitive)) {
                guarded([&] { d->setRecNo(row); });
                return true;
            }
        }
    }
    return false;
}
