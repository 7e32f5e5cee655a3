#pragma once

// The link of a data-aware control to one field of a data source's dataset: the part every
// such control shares. It finds the field when the dataset opens, asks the control to show the
// field whenever the record, the row or the rows change, puts the dataset into edit when the
// operator starts typing, and has the control write its value into the field before a post or
// a browse-mode check (update record) and when the operator leaves the control.

#include "data/DataSource.h"

#include <QString>

#include <functional>

class QWidget;

class FieldDataLink : public DataLink {
public:
    // control: the widget that gets the focus back when the field refuses a value.
    explicit FieldDataLink(QWidget* control);
    ~FieldDataLink() override;

    // Binds the link. A field the dataset does not have is an error at set-up: it throws
    // DatasetError at once when the dataset is open, and opening the dataset fails otherwise.
    void bind(DataSource* source, const QString& fieldName);
    void setFieldName(const QString& fieldName);
    const QString& fieldName() const { return m_fieldName; }
    // The bound field; null while there is none (no source, or no field name).
    Field* field() const { return m_field; }
    // The dataset is open (and its source enabled) and the field is bound.
    bool hasField() const { return m_field && isActive(); }

    // The control's own read-only flag.
    bool isReadOnly() const { return m_readOnly; }
    void setReadOnly(bool readOnly);
    // The operator may change the field: the link is active, neither the control nor the
    // field is read-only and the field is no calculated one.
    bool canModify() const;
    bool isEditing() const;

    // Puts the dataset into edit (an empty dataset into insert) when the field may be changed;
    // true when the dataset is now editing. A failure is shown in the error box.
    bool edit();
    // The control holds a value of the operator's that the field does not have yet.
    void modified() { m_modified = true; }
    bool isModified() const { return m_modified; }
    // Shows the field again, dropping what the operator typed.
    void reset();
    // Writes the operator's value into the field when there is one; throws when the field
    // refuses it (the control keeps the value).
    void updateData();
    // The same when the operator leaves the control: a refusal is shown in the error box and
    // the control takes the focus back. False when the field refused the value.
    bool commitOnExit();

    // Filled in by the control.
    std::function<void()> onShow;        // show the field (or nothing when !hasField())
    std::function<void()> onWrite;       // write the control's value into field()
    std::function<void()> onStateChange; // the dataset's state or the read-only flags changed

private:
    void activeChanged() override;
    void dataSetChanged() override { reset(); }
    void recordChanged(Field* field) override;
    void dataSetScrolled(int) override { reset(); }
    void editingChanged() override;
    void updateRecord() override { updateData(); }

    void resolveField();

    QWidget* m_control;
    QString m_fieldName;
    Field* m_field = nullptr;
    bool m_readOnly = false;
    bool m_modified = false;
    bool m_writing = false;
};
