#include "widgets/DBEdit.h"

#include "data/Dataset.h"

#include <QFocusEvent>
#include <QKeyEvent>

DBEdit::DBEdit(QWidget* parent) : DBEdit(Unbound{}, parent) {}

DBEdit::DBEdit(const QString& name, DataSource* source, const QString& fieldName, QWidget* parent)
    : DBEdit(Unbound{}, parent) {
    setObjectName(name);
    bind(source, fieldName);
}

DBEdit::DBEdit(Unbound, QWidget* parent) : QLineEdit(parent), m_link(this) {
    setUp();
}

DBEdit::~DBEdit() = default;

void DBEdit::setUp() {
    m_link.onShow = [this] { showField(); };
    m_link.onWrite = [this] { writeText(text()); };
    m_link.onStateChange = [this] { updateState(); };
    connect(this, &QLineEdit::textEdited, this, &DBEdit::textEditedByOperator);
    updateState();
}

QString DBEdit::fieldText(bool editing) const {
    return editing ? field()->editText() : field()->displayText();
}

void DBEdit::writeText(const QString& text) {
    field()->setText(text);
}

int DBEdit::textLimit() const {
    const Field* f = field();
    return f && f->isText() && f->size() > 0 ? f->size() : 0;
}

void DBEdit::updateState() {
    // Either setter resets the text, with the operator's selection: only on a real change.
    const bool readOnly = !m_link.canModify();
    if (readOnly != isReadOnly()) QLineEdit::setReadOnly(readOnly);
    const int limit = textLimit() > 0 ? textLimit() : 32767;
    if (limit != maxLength()) setMaxLength(limit);
}

void DBEdit::showField() {
    updateState();
    const bool has = m_link.hasField();
    const QVariant value = has ? field()->value() : QVariant();
    const QString shown = has ? fieldText(hasFocus()) : QString();
    if (text() != shown) setText(shown);
    const bool differs = !m_shownOnce || value != m_shownValue;
    m_shownValue = value;
    m_shownOnce = true;
    if (differs) emit changed();
}

void DBEdit::textEditedByOperator(const QString& typed) {
    if (!m_link.isEditing()) {
        // Text that came other than by a key (the context menu, a drop): the dataset goes
        // into edit now, which may have shown a new record's empty field meanwhile.
        if (!m_link.edit()) {
            m_link.reset();
            return;
        }
        if (text() != typed) setText(typed);
    }
    m_link.modified();
    emit edited();
    emit changed();
}

void DBEdit::operatorText(const QString& value) {
    if (!m_link.edit()) return;
    setText(value);
    m_link.modified();
    emit edited();
    emit changed();
    m_link.commitOnExit();
}

bool DBEdit::changesText(QKeyEvent* event) const {
    if (event->matches(QKeySequence::Paste) || event->matches(QKeySequence::Cut) ||
        event->matches(QKeySequence::Undo) || event->matches(QKeySequence::Redo) ||
        event->matches(QKeySequence::Delete) || event->matches(QKeySequence::DeleteEndOfWord) ||
        event->matches(QKeySequence::DeleteStartOfWord) ||
        event->matches(QKeySequence::DeleteEndOfLine))
        return true;
    if (event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete) return true;
    if (event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier)) return false;
    const QString typed = event->text();
    return !typed.isEmpty() && typed.front().isPrint();
}

void DBEdit::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && m_enterMovesFocus &&
        !(event->modifiers() & ~Qt::KeypadModifier)) {
        focusNextChild();
        event->accept();
        return;
    }
    if (changesText(event)) {
        const QString typed = event->text();
        if (!(event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier)))
            for (const QChar c : typed)
                if (c.isPrint() && !acceptsCharacter(c)) {
                    event->accept(); // not a character of this control: swallowed
                    return;
                }
        // The dataset goes into edit before the key changes the text, so that a new record
        // started by it does not wipe the character.
        if (!isReadOnly() && !m_link.isEditing() && !m_link.edit()) {
            event->accept();
            return;
        }
    }
    QLineEdit::keyPressEvent(event);
}

void DBEdit::focusInEvent(QFocusEvent* event) {
    // The edit text replaces the display text before the line edit selects it.
    if (!m_link.isModified()) showField();
    QLineEdit::focusInEvent(event);
}

void DBEdit::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    // A menu or another window taking the focus is no leaving of the control.
    if (event->reason() == Qt::PopupFocusReason || event->reason() == Qt::ActiveWindowFocusReason)
        return;
    if (m_link.isModified() && !m_link.commitOnExit()) return;
    if (!m_link.isModified()) showField();
}
