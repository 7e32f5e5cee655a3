#pragma once

// The drop-down list of a field with a fixed list of items, each standing for a code stored
// in the field ("Новая" = 0, "Рабочая" = 10, ...). Choosing an item (in the list, or with the
// arrow keys on the closed box) puts the dataset into edit and writes the code at once. A field
// holding no item's code shows its value greyed, as a placeholder.

#include "widgets/FieldDataLink.h"

#include <QComboBox>
#include <QList>
#include <QVariant>

class DBComboBox : public QComboBox {
    Q_OBJECT
public:
    struct Item {
        QString text;
        QVariant code;
    };

    explicit DBComboBox(QWidget* parent = nullptr);
    DBComboBox(const QString& name, DataSource* source, const QString& fieldName,
               const QList<Item>& items, QWidget* parent = nullptr);

    void bind(DataSource* source, const QString& fieldName) { m_link.bind(source, fieldName); }
    Field* field() const { return m_link.field(); }
    FieldDataLink& dataLink() { return m_link; }
    void setReadOnly(bool readOnly) { m_link.setReadOnly(readOnly); }
    void setEnterMovesFocus(bool moves) { m_enterMovesFocus = moves; }

    void setItems(const QList<Item>& items);
    // The item standing for a value of the field; -1 when none.
    int indexOfValue(const QVariant& value) const;

    void showPopup() override;
    void hidePopup() override;

signals:
    // The value shown changed: chosen by the operator, or another record, or code.
    void changed();
    // The operator chose another item (after the field was written).
    void edited();
    // The drop-down list closed, with or without a choice; a choice is in the field already
    // (closed without one, it is told when the closing event has been handled).
    void closeUp();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

    // After the field was shown or the operator's choice written.
    virtual void fieldShown() {}
    void showField();

    FieldDataLink m_link;

private:
    void choose(int index);
    void activatedByOperator(int index);
    void tellCloseUp();

    QVariant m_shownValue;
    bool m_shownOnce = false;
    bool m_poppedUp = false;
    bool m_closeUpPending = false;
    bool m_enterMovesFocus = false;
};
