#pragma once

// The cells of a DBGrid: drawn as one line of text each, edited in a line edit (a combo for a
// lookup column). Typing puts the dataset into edit on the cell's row; the text goes into the
// field on Enter, Tab, leaving the grid, leaving the row and before any post. When the field
// or the post refuses it, the editor stays open with the typed text and the error is shown
// through the application's error box.

#include <QPersistentModelIndex>
#include <QPointer>
#include <QStyledItemDelegate>

class DBGrid;

class GridCellDelegate : public QStyledItemDelegate {
public:
    explicit GridCellDelegate(DBGrid* grid);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void destroyEditor(QWidget* editor, const QModelIndex& index) const override;

    QWidget* editor() const { return m_editor; }
    QModelIndex editorIndex() const { return m_editor ? QModelIndex(m_index) : QModelIndex(); }
    // The operator typed into the open editor since its text last went into the field.
    bool isTyped() const { return m_editor && m_typed; }
    // Writes the typed text into the field; throws DataError when the field refuses it.
    void commit() const;
    // Shows the field's value again (the dataset dropped what was typed).
    void revert() const;
    void focusEditor() const;

protected:
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    bool commitShowingError() const;
    void typed() const;

    DBGrid* m_grid;
    mutable QPointer<QWidget> m_editor;
    mutable QPersistentModelIndex m_index;
    mutable bool m_typed = false;
    mutable bool m_reporting = false;
};
