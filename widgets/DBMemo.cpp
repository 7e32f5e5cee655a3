/*
 * Binds a plain-text editor to a field through a FieldDataLink. onShow copies the field into the
 * editor, onWrite copies the editor back into the field, and onStateChange keeps read-only in step
 * with whether the link may modify. Operator changes go through textChangedHere, which puts the
 * dataset into edit, trims the text to the field's size and marks the link modified. m_showing
 * marks text set from the field, so that such text is not taken for typing.
 */
#include "widgets/DBMemo.h"

#include "data/Field.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QScopedValueRollback>

DBMemo::DBMemo(QWidget* parent) : QPlainTextEdit(parent), m_link(this) {
    setTabChangesFocus(true);
    m_link.onShow = [this] { showField(); };
    m_link.onWrite = [this] { m_link.field()->setText(toPlainText()); };
    m_link.onStateChange = [this] { updateState(); };
    connect(this, &QPlainTextEdit::textChanged, this, &DBMemo::textChangedHere);
    // Sets the read-only state once before any field is bound.
    updateState();
}

DBMemo::DBMemo(const QString& name, DataSource* source, const QString& fieldName, QWidget* parent)
    : DBMemo(parent) {
    setObjectName(name);
    bind(source, fieldName);
}

void DBMemo::updateState() {
    const bool readOnly = !m_link.canModify();
    // Calls the base setReadOnly directly, because this class's own setReadOnly only changes the
    // link; the check avoids needless calls.
    if (readOnly != isReadOnly()) QPlainTextEdit::setReadOnly(readOnly);
}

void DBMemo::showField() {
    updateState();
    const QString shown = m_link.hasField() ? m_link.field()->asString() : QString();
    // Unchanged text is left alone, so the cursor and undo history survive a re-show and no
    // changed signal fires.
    if (shown == toPlainText()) return;
    {
        const QScopedValueRollback showing(m_showing, true);
        setPlainText(shown);
    }
    emit changed();
}

void DBMemo::textChangedHere() {
    if (m_showing) return;
    // When the dataset cannot enter edit, the link is reset and the change is not taken into the
    // field.
    if (!m_link.isEditing() && !m_link.edit()) {
        m_link.reset();
        return;
    }
    const Field* f = m_link.field();
    // A size of 0 sets no limit. Example: with a field size of 10 and 12 characters, cursor at 12,
    // the text keeps its first 10 characters and the cursor goes to 10.
    if (f && f->isText() && f->size() > 0 && toPlainText().size() > f->size()) {
        // Longer than the field: the end is cut, the cursor stays where it can.
        QTextCursor cursor = textCursor();
        const int position = std::min(cursor.position(), f->size());
        {
            // m_showing stops the truncating setPlainText from running this handler again.
            const QScopedValueRollback showing(m_showing, true);
            setPlainText(toPlainText().left(f->size()));
        }
        // setPlainText moves the cursor, so the saved position is applied to a fresh cursor.
        cursor = textCursor();
        cursor.setPosition(position);
        setTextCursor(cursor);
    }
    m_link.modified();
    emit edited();
    emit changed();
}

void DBMemo::keyPressEvent(QKeyEvent* event) {
    const QString typed = event->text();
    const bool changes = (!typed.isEmpty() && typed.front().isPrint()) ||
                         event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter ||
                         event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete ||
                         event->matches(QKeySequence::Paste) || event->matches(QKeySequence::Cut);
    // The dataset goes into edit before the key changes the text (a new record would wipe it).
    if (changes && !isReadOnly() && !m_link.isEditing() && !m_link.edit()) {
        // The key is swallowed when edit fails, so the text stays equal to the field.
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void DBMemo::insertFromMimeData(const QMimeData* source) {
    // Pasted or dropped data is refused when the dataset cannot enter edit.
    if (!m_link.isEditing() && !m_link.edit()) return;
    QPlainTextEdit::insertFromMimeData(source);
}

void DBMemo::focusOutEvent(QFocusEvent* event) {
    QPlainTextEdit::focusOutEvent(event);
    // Focus lost to a popup or to another window does not count as leaving the control, so nothing
    // is committed then.
    if (event->reason() == Qt::PopupFocusReason || event->reason() == Qt::ActiveWindowFocusReason)
        return;
    m_link.commitOnExit();
}
