#pragma once

// A field object of a dataset: its metadata and access to its value in the dataset's active
// record. Field objects live as long as their dataset; windows and handlers keep pointers.

#include "data/Money.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QVariant>

class Dataset;

enum class FieldType {
    Unknown,   // declared before the dataset has read its table's description
    SmallInt,
    Integer,
    LargeInt,
    Float,
    Money,     // fixed point with four decimals (calculated fields)
    String,
    Date,
    Time,
    DateTime,
    Blob,
    Boolean,
};

enum class FieldKind { Data, Calculated };

class Field {
public:
    Field(Dataset* dataset, const QString& name, FieldKind kind, FieldType type, int size);

    Dataset* dataset() const { return m_dataset; }
    const QString& fieldName() const { return m_name; }
    FieldKind kind() const { return m_kind; }
    bool isCalculated() const { return m_kind == FieldKind::Calculated; }
    FieldType type() const { return m_type; }
    bool isNumeric() const;
    bool isText() const { return m_type == FieldType::String; }
    int size() const { return m_size; }      // characters, for text
    int index() const { return m_index; }    // position in the dataset's record

    QString displayLabel() const { return m_label.isEmpty() ? m_name : m_label; }
    void setDisplayLabel(const QString& label) { m_label = label; }
    const QString& displayFormat() const { return m_displayFormat; }
    void setDisplayFormat(const QString& format) { m_displayFormat = format; }
    const QString& editFormat() const { return m_editFormat; }
    void setEditFormat(const QString& format) { m_editFormat = format; }
    bool isRequired() const { return m_required; }
    void setRequired(bool required) { m_required = required; }
    bool isVisible() const { return m_visible; }
    void setVisible(bool visible) { m_visible = visible; }
    bool isReadOnly() const { return m_readOnly; }
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }
    int displayWidth() const;                // characters, for grids
    void setDisplayWidth(int width) { m_displayWidth = width; }

    // The value a new record receives before any handler runs.
    const QVariant& defaultValue() const { return m_default; }
    void setDefaultValue(const QVariant& value) { m_default = value; }

    // The value in the dataset's active record (invalid when NULL or when there is no record).
    QVariant value() const;
    // Writes into the active record; the dataset must be in edit or insert state (or computing
    // calculated fields, for a calculated field). Text is cut to the field's size.
    void setValue(const QVariant& value);
    void clear() { setValue(QVariant()); }

    bool isNull() const;
    int asInteger() const;
    double asFloat() const;
    // Money fields hold ten-thousandths; other numeric fields are read as money.
    Money asMoney() const;
    void setAsMoney(Money money);
    QString asString() const;
    QDate asDate() const;
    QByteArray asBytes() const;

    // Text as shown (display format) and as edited (edit format, else the display format
    // without grouping).
    QString displayText() const;
    QString editText() const;
    QString editTextOf(const QVariant& value) const;   // of any row's value
    // Parses text typed by the operator into the field's type; throws DatasetError when the
    // text is not a value of that type.
    void setText(const QString& text);

    // Converts a value to this field's storage type (text cut to size, numbers to their type).
    QVariant coerce(const QVariant& value) const;
    // A value given by code or typed by the operator, ready to compare with this field's stored
    // values (compareValues): amounts for a money field in ten-thousandths; others as given.
    QVariant comparable(const QVariant& value) const;
    QString formatValue(const QVariant& value) const;

private:
    friend class Dataset;
    Dataset* m_dataset;
    QString m_name;
    FieldKind m_kind;
    FieldType m_type;
    int m_size;
    int m_index = -1;
    bool m_declared = false;   // declared by the program, not only found in the table
    QString m_label;
    QString m_displayFormat;
    QString m_editFormat;
    bool m_required = false;
    bool m_visible = true;
    bool m_readOnly = false;
    int m_displayWidth = 0;
    QVariant m_default;
};
