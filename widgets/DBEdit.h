#pragma once

// The one-line edit of a field. The text shown is the field's display text, and its edit text
// while the control has the focus. Typing puts the dataset into edit; the text goes into the
// field when the operator leaves the control and before the dataset posts. A value the field
// refuses stays in the control, which keeps the focus, and the error is shown.

#include "widgets/FieldDataLink.h"

#include <QLineEdit>
#include <QVariant>

class DBEdit : public QLineEdit {
    Q_OBJECT
public:
    // An edit bound to nothing yet (see bind()).
    explicit DBEdit(QWidget* parent = nullptr);
    // name: the object name; fieldName: a field of source's dataset (an unknown one throws
    // DatasetError, or makes the dataset's opening fail while it is closed).
    DBEdit(const QString& name, DataSource* source, const QString& fieldName,
           QWidget* parent = nullptr);
    ~DBEdit() override;

    void bind(DataSource* source, const QString& fieldName) { m_link.bind(source, fieldName); }
    DataSource* dataSource() const { return m_link.dataSource(); }
    Field* field() const { return m_link.field(); }
    FieldDataLink& dataLink() { return m_link; }

    // The control's own read-only flag. Typing is also refused when the field is read-only or
    // calculated and while the dataset is closed; isReadOnly() tells the outcome.
    void setReadOnly(bool readOnly) { m_link.setReadOnly(readOnly); }
    // Enter moves the focus to the next control (the default).
    void setEnterMovesFocus(bool moves) { m_enterMovesFocus = moves; }

signals:
    // The value shown changed: typed by the operator, or another record became current, or
    // code set the field. Showing the same value otherwise (focus in and out) is no change.
    void changed();
    // The operator changed the text.
    void edited();

protected:
    // Binds after a derived control has been built, so that its own text rules apply.
    struct Unbound {};
    DBEdit(Unbound, QWidget* parent);

    // The field as text: for editing (the control has the focus) or for display.
    virtual QString fieldText(bool editing) const;
    // Writes the text into the field; throws DatasetError when the field refuses it.
    virtual void writeText(const QString& text);
    // A character the operator may type here.
    virtual bool acceptsCharacter(QChar) const { return true; }
    // Field width as the longest text; 0: no limit.
    virtual int textLimit() const;

    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

    // Shows the field again, as for the focus the control has.
    void showField();
    // The text the operator chose (typed, or picked from a drop-down) is the new value.
    void operatorText(const QString& text);

    FieldDataLink m_link;

private:
    void setUp();
    void textEditedByOperator(const QString& text);
    void updateState();
    bool changesText(QKeyEvent* event) const;

    QVariant m_shownValue;
    bool m_shownOnce = false;
    bool m_enterMovesFocus = true;
};
