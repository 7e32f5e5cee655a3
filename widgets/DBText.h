#pragma once

// A field shown read-only in its display format (the control's own format, else the field's).

#include "widgets/FieldDataLink.h"

#include <QLabel>

class DBText : public QLabel {
    Q_OBJECT
public:
    explicit DBText(QWidget* parent = nullptr);
    DBText(const QString& name, DataSource* source, const QString& fieldName,
           QWidget* parent = nullptr);

    void bind(DataSource* source, const QString& fieldName) { m_link.bind(source, fieldName); }
    Field* field() const { return m_link.field(); }
    void setDisplayFormat(const QString& format);

private:
    void showField();

    FieldDataLink m_link;
    QString m_format;
};
