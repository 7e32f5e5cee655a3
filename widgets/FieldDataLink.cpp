/*
 * Binding resolves the named field on the active dataset, and each dataset notification either
 * shows the field again through onShow or reports the state through onStateChange. The control
 * marks its own edits with modified(). updateData writes them through onWrite and then shows the
 * stored value. commitOnExit wraps that write for focus loss: a refusal goes to the error box and
 * the focus goes back to the control.
 */
#include "widgets/FieldDataLink.h"

#include "data/Dataset.h"
#include "platform/Dialogs.h"

#include <QScopeGuard>
#include <QWidget>

FieldDataLink::FieldDataLink(QWidget* control) : DataLink(true), m_control(control) {}

FieldDataLink::~FieldDataLink() {
    // The control is half gone: it is told nothing more.
    onShow = nullptr;
    onWrite = nullptr;
    onStateChange = nullptr;
    setDataSource(nullptr);
}

void FieldDataLink::bind(DataSource* source, const QString& fieldName) {
    m_fieldName = fieldName;
    // Rebinding the same source calls activeChanged directly, so the new field name is still
    // resolved and shown.
    if (source == dataSource())
        activeChanged();
    else
        setDataSource(source);
}

void FieldDataLink::setFieldName(const QString& fieldName) {
    if (fieldName == m_fieldName) return;
    m_fieldName = fieldName;
    activeChanged();
}

void FieldDataLink::resolveField() {
    // m_field is cleared first, so when requireField throws for an unknown name the link is left
    // with no field rather than a stale one.
    m_field = nullptr;
    Dataset* d = dataset();
    if (!d || m_fieldName.isEmpty()) return;
    m_field = d->requireField(m_fieldName);
}

void FieldDataLink::activeChanged() {
    resolveField();
    reset();
    if (onStateChange) onStateChange();
}

void FieldDataLink::recordChanged(Field* field) {
    // A null field means the whole record changed; otherwise only a change to this link's own
    // field shows it again.
    if (!field || field == m_field) reset();
}

void FieldDataLink::editingChanged() {
    if (onStateChange) onStateChange();
}

void FieldDataLink::setReadOnly(bool readOnly) {
    m_readOnly = readOnly;
    if (onStateChange) onStateChange();
}

bool FieldDataLink::canModify() const {
    if (m_readOnly || !hasField() || m_field->isReadOnly() || m_field->isCalculated()) return false;
    const DatasetState state = dataset()->state();
    return state == DatasetState::Browse || state == DatasetState::Edit ||
           state == DatasetState::Insert;
}

bool FieldDataLink::isEditing() const {
    return hasField() && dataset()->isEditing();
}

bool FieldDataLink::edit() {
    if (!canModify()) return false;
    if (isEditing()) return true;
    // The state is checked again after edit, because a call that did not throw may still leave the
    // dataset not editing.
    if (!guarded([this] { dataset()->edit(); })) return false;
    return isEditing();
}

void FieldDataLink::reset() {
    m_modified = false;
    if (onShow) onShow();
}

void FieldDataLink::updateData() {
    if (!m_modified || m_writing || !hasField() || !onWrite) return;
    // m_writing keeps a nested updateData from writing a second time. The scope guard clears it
    // even when onWrite throws; m_modified then stays set, so the control keeps the operator's
    // value.
    m_writing = true;
    const auto done = qScopeGuard([this] { m_writing = false; });
    onWrite();
    // The field has the value now; it may show it otherwise (cut to size, formatted).
    reset();
}

bool FieldDataLink::commitOnExit() {
    try {
        updateData();
        return true;
    } catch (const std::exception& e) {
        if (m_control) m_control->setFocus(Qt::OtherFocusReason);
        dialogs().failure(QString::fromUtf8(e.what()));
        return false;
    }
}
