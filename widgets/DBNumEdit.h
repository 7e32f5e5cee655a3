#pragma once

// The numeric edit of a field: the operator types whole numbers only (digits, a sign, and
// parentheses for a negative amount); values set from code, fractional ones too, are shown in
// the display format (the control's own, else the field's), e.g. ",0.00;(,0.00)". While the
// control has the focus the number is shown without grouping, in the format's decimals.

#include "widgets/DBEdit.h"

class DBNumEdit : public DBEdit {
    Q_OBJECT
public:
    explicit DBNumEdit(QWidget* parent = nullptr);
    DBNumEdit(const QString& name, DataSource* source, const QString& fieldName,
              QWidget* parent = nullptr);

    // Overrides the field's display format for this control; empty: the field's.
    void setDisplayFormat(const QString& format);
    QString displayFormat() const;

    // Bounds of the typed value: a number outside is replaced by the nearer bound when it goes
    // into the field (on leaving the control, before a post). No bounds by default.
    void setRange(double minimum, double maximum);

    // The number the control shows at this moment (typed or from the field); 0 when empty
    // or no number.
    double value() const;

    // A number as typed or shown: grouping blanks dropped, "(5)" read as -5. Empty text gives
    // an empty string; a text that is no number is returned for the field to refuse.
    static QString normalized(const QString& text);

protected:
    QString fieldText(bool editing) const override;
    void writeText(const QString& text) override;
    bool acceptsCharacter(QChar c) const override;
    int textLimit() const override { return 0; }

private:
    QString m_format;
    bool m_bounded = false;
    double m_minimum = 0;
    double m_maximum = 0;
};
