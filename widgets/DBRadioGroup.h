#pragma once

// A group of radio buttons standing for the codes of a field ("Влево" = "L", "Вправо" = "R").
// A click of the operator puts the dataset into edit and writes the code at once; a field
// holding no button's code shows no button checked. The buttons are named by their captions,
// the group by its title.

#include "widgets/FieldDataLink.h"

#include <QGroupBox>
#include <QList>
#include <QVariant>

class QButtonGroup;
class QRadioButton;

class DBRadioGroup : public QGroupBox {
    Q_OBJECT
public:
    struct Item {
        QString caption;
        QVariant code;
    };

    DBRadioGroup(const QString& name, const QString& title, DataSource* source,
                 const QString& fieldName, const QList<Item>& items, QWidget* parent = nullptr);

    Field* field() const { return m_link.field(); }
    FieldDataLink& dataLink() { return m_link; }
    void setReadOnly(bool readOnly) { m_link.setReadOnly(readOnly); }
    QRadioButton* button(int index) const;
    // The index of the checked button; -1 when none.
    int checkedIndex() const;

signals:
    void changed(); // the checked button changed: by the operator, another record or code
    void edited();  // the operator checked another button (after the field was written)

private:
    void showField();
    void clicked(int index);

    FieldDataLink m_link;
    QButtonGroup* m_group;
    QList<Item> m_items;
    int m_shown = -2;
};
