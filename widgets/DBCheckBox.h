#pragma once

// The check box of a flag field: ticked stores 1, cleared 0 (other values can be given). A
// click by the operator puts the dataset into edit and writes the field at once. The caption
// is the accessible name.

#include "widgets/FieldDataLink.h"

#include <QCheckBox>
#include <QVariant>

class DBCheckBox : public QCheckBox {
    Q_OBJECT
public:
    explicit DBCheckBox(const QString& caption, QWidget* parent = nullptr);
    DBCheckBox(const QString& name, const QString& caption, DataSource* source,
               const QString& fieldName, QWidget* parent = nullptr);

    void bind(DataSource* source, const QString& fieldName) { m_link.bind(source, fieldName); }
    Field* field() const { return m_link.field(); }
    FieldDataLink& dataLink() { return m_link; }
    void setReadOnly(bool readOnly) { m_link.setReadOnly(readOnly); }
    // The values stored for ticked and cleared; a field holding neither shows cleared.
    void setValues(const QVariant& checked, const QVariant& unchecked);

signals:
    // The box changed its state: by the operator, or following the field of another record
    // or a value set by code. The window's click reactions hang here.
    void changed(bool checked);
    // The operator ticked or cleared the box (after the field was written).
    void edited(bool checked);

protected:
    void nextCheckState() override;

private:
    void showField();

    FieldDataLink m_link;
    QVariant m_checked = 1;
    QVariant m_unchecked = 0;
};
