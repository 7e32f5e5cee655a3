#pragma once

// The spin edit of a whole-number field: the value is not typed but stepped, by 1 with the
// arrow buttons, the Up and Down keys or the mouse wheel, and by 10 with Page Up and Page Down.
// Each step puts the dataset into edit and writes the field at once. A stepped value stays
// within the range (a step from a stored value beyond it gives the nearer bound); a stored
// value beyond the range is shown as it is.

#include "widgets/FieldDataLink.h"

#include <QSpinBox>

class DBSpinEdit : public QSpinBox {
    Q_OBJECT
public:
    DBSpinEdit(const QString& name, DataSource* source, const QString& fieldName,
               QWidget* parent = nullptr);

    Field* field() const { return m_link.field(); }
    FieldDataLink& dataLink() { return m_link; }
    void setReadOnly(bool readOnly) { m_link.setReadOnly(readOnly); }
    // The range of stepped values (0 to 100 unless set).
    void setStepRange(int minimum, int maximum);

    void stepBy(int steps) override;

signals:
    void changed(); // the value shown changed: stepped, another record or code
    void edited();  // the operator stepped the value (after the field was written)

protected:
    StepEnabled stepEnabled() const override;

private:
    void showField();

    FieldDataLink m_link;
    int m_minimum = 0;
    int m_maximum = 100;
    QVariant m_shownValue;
    bool m_shownOnce = false;
};
