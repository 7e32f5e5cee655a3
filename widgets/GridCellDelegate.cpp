/*
 * Draws and edits DBGrid cells. createEditor records the open editor and its index. The first edit
 * signal (typed) moves the dataset to that row and starts edit; from then on m_typed stops
 * setEditorData from overwriting the operator's text. The text reaches the field only through
 * commit, which calls the model's setCellText. Enter, Tab, focus leaving the grid and setModelData
 * go through commitShowingError, which keeps the editor focused after a refusal. Escape and revert
 * drop the typed flag, and destroyEditor forgets the editor.
 */
#include "widgets/GridCellDelegate.h"

#include "data/Dataset.h"
#include "data/ScopeExit.h"
#include "platform/Dialogs.h"
#include "widgets/DBGrid.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>

GridCellDelegate::GridCellDelegate(DBGrid* grid) : QStyledItemDelegate(grid), m_grid(grid) {}

// Draws a cell as one line of text: the selection or the cell's background, then the text,
// shortened with "…" when the column is too narrow. A grid repaints many cells at a time, and
// the general item drawing lays every text out several times over.
void GridCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QStyleOptionViewItem opt = option;
    opt.index = index;
    // Text and alignment are read from the model here, because this paint draws them itself
    // instead of using the base class drawing.
    opt.text = index.data(Qt::DisplayRole).toString();
    opt.displayAlignment = Qt::Alignment(index.data(Qt::TextAlignmentRole).toInt());
    // A grid handler that returns true has drawn the cell itself, so nothing more is painted.
    if (m_grid->onDrawColumnCell &&
        m_grid->onDrawColumnCell(painter, opt, index.row(), m_grid->model()->fieldAt(index.column())))
        return;
    const bool selected = opt.state & QStyle::State_Selected;
    if (selected) painter->fillRect(opt.rect, opt.palette.brush(QPalette::Highlight));
    else if (opt.backgroundBrush.style() != Qt::NoBrush) painter->fillRect(opt.rect, opt.backgroundBrush);
    if (opt.text.isEmpty()) return;
    // Three pixels of padding on each side; a 100-pixel cell leaves 94 pixels for the elided text.
    const QRect area = opt.rect.adjusted(3, 0, -3, 0);
    painter->setPen(opt.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
    painter->drawText(area, int(opt.displayAlignment) | Qt::TextSingleLine,
                      opt.fontMetrics.elidedText(opt.text, Qt::ElideRight, area.width()));
}

QWidget* GridCellDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const {
    DatasetModel* model = m_grid->model();
    QWidget* editor;
    if (model->isLookup(index.column())) {
        auto* combo = new QComboBox(parent);
        combo->addItems(model->lookupTexts(index.column()));
        // activated fires only on the operator's choice, not on setCurrentIndex, so setEditorData
        // filling the combo never counts as typing.
        connect(combo, &QComboBox::activated, this, [this] { typed(); });
        editor = combo;
    } else {
        auto* edit = new QLineEdit(parent);
        edit->setFrame(false);
        edit->setAlignment(Qt::Alignment(index.data(Qt::TextAlignmentRole).toInt()));
        const Field* f = model->fieldAt(index.column());
        // A text field with a size caps the editor's length; a size of 0 leaves it unlimited.
        if (f && f->isText() && f->size() > 0) edit->setMaxLength(f->size());
        connect(edit, &QLineEdit::textEdited, this, [this] { typed(); });
        editor = edit;
    }
    editor->setAccessibleName(model->headerData(index.column(), Qt::Horizontal, Qt::DisplayRole).toString());
    // Only one editor is tracked: a newer one replaces these values and clears the typed flag.
    m_editor = editor;
    m_index = index;
    m_typed = false;
    return editor;
}

// The first key typed puts the dataset into edit on the editor's row.
void GridCellDelegate::typed() const {
    m_typed = true;
    Dataset* d = m_grid->dataset();
    // Nothing is needed when the dataset is already editing (an earlier keystroke or a pending
    // edit) or when the persistent index no longer points at a row.
    if (!d || d->isEditing() || !m_index.isValid()) return;
    // guarded shows a failure to move or to enter edit in the error box; m_typed stays set either
    // way.
    guarded([&] {
        if (d->recNo() != m_index.row()) d->setRecNo(m_index.row());
        d->edit();
    });
}

void GridCellDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    if (editor == m_editor && m_typed) return;   // the operator's text stays
    const QString text = index.data(Qt::EditRole).toString();
    // findText returns -1 for a text not in the list, which leaves the combo with no item chosen.
    if (auto* combo = qobject_cast<QComboBox*>(editor)) combo->setCurrentIndex(combo->findText(text));
    else if (auto* edit = qobject_cast<QLineEdit*>(editor)) edit->setText(text);
}

void GridCellDelegate::setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex&) const {
    // Without typing, nothing is written, so opening and leaving a cell never changes its field.
    if (editor == m_editor && m_typed) commitShowingError();
}

void GridCellDelegate::destroyEditor(QWidget* editor, const QModelIndex& index) const {
    if (editor == m_editor) {
        m_editor = nullptr;
        m_typed = false;
    }
    QStyledItemDelegate::destroyEditor(editor, index);
}

void GridCellDelegate::commit() const {
    if (!isTyped() || !m_index.isValid()) return;
    QString text;
    if (auto* combo = qobject_cast<QComboBox*>(m_editor.data())) text = combo->currentText();
    else if (auto* edit = qobject_cast<QLineEdit*>(m_editor.data())) text = edit->text();
    // setCellText may throw; m_typed is cleared only after it succeeds, so a refused text is tried
    // again on the next commit.
    m_grid->model()->setCellText(m_index, text);
    m_typed = false;
}

bool GridCellDelegate::commitShowingError() const {
    // m_reporting stays set while the error box may be showing, so the focus loss it causes does
    // not start a second commit in eventFilter.
    const auto reporting = setForScope(m_reporting, true);
    const bool written = guarded([this] { commit(); });
    if (!written) focusEditor();
    return written;
}

void GridCellDelegate::revert() const {
    if (!m_editor || !m_index.isValid()) return;
    m_typed = false;
    setEditorData(m_editor, m_index);
}

void GridCellDelegate::focusEditor() const {
    if (m_editor) m_editor->setFocus();
}

bool GridCellDelegate::eventFilter(QObject* object, QEvent* event) {
    auto* editor = qobject_cast<QWidget*>(object);
    if (!editor || editor != m_editor) return QStyledItemDelegate::eventFilter(object, event);
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        switch (key) {
        case Qt::Key_Enter:
        case Qt::Key_Return:
            // The key is consumed either way; after a refusal the editor stays open with the typed
            // text.
            if (commitShowingError()) emit closeEditor(editor, NoHint);
            return true;
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            // Tab moves to the next cell and Backtab to the previous one, but only once the text
            // has gone into the field.
            if (commitShowingError()) emit closeEditor(editor, key == Qt::Key_Tab ? EditNextItem : EditPreviousItem);
            return true;
        case Qt::Key_Escape:   // drops what was typed into this cell
            // Clearing m_typed first means any later setModelData or commit for this editor writes
            // nothing.
            m_typed = false;
            emit closeEditor(editor, NoHint);
            return true;
        default: return false;
        }
    }
    if (event->type() == QEvent::FocusOut) {
        // Focus taken by a popup such as the combo's list, by a modal dialog or by the error box
        // does not count as leaving the cell.
        if (m_reporting || QApplication::activePopupWidget() || QApplication::activeModalWidget()) return false;
        QWidget* to = QApplication::focusWidget();
        // Into the grid itself (a click on another row): leaving the row decides.
        if (!to || to == editor || editor->isAncestorOf(to) || m_grid->isAncestorOf(to)) return false;
        // The focus went outside the grid, so the text is committed now. Returning false still
        // lets the editor handle the focus-out.
        if (commitShowingError()) emit closeEditor(editor, NoHint);
        return false;
    }
    return QStyledItemDelegate::eventFilter(object, event);
}
