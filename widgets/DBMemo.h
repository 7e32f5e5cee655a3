#pragma once

// The multi-line text of a field (Enter starts a new line, Tab moves on). Like the one-line
// edit: typing puts the dataset into edit, the text goes into the field on leaving the control
// and before a post, and is no longer than the field's width.

#include "widgets/FieldDataLink.h"

#include <QPlainTextEdit>

class DBMemo : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit DBMemo(QWidget* parent = nullptr);
    DBMemo(const QString& name, DataSource* source, const QString& fieldName,
           QWidget* parent = nullptr);

    void bind(DataSource* source, const QString& fieldName) { m_link.bind(source, fieldName); }
    Field* field() const { return m_link.field(); }
    FieldDataLink& dataLink() { return m_link; }
    void setReadOnly(bool readOnly) { m_link.setReadOnly(readOnly); }

signals:
    void changed(); // the text changed, typed or shown for another record
    void edited();  // the operator changed the text

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void showField();
    void updateState();
    void textChangedHere();

    FieldDataLink m_link;
    bool m_showing = false;
};
