#pragma once

// A pair of small up and down buttons beside an edit, which change its value in steps.

#include <QWidget>

class QToolButton;

class SpinButtons : public QWidget {
    Q_OBJECT
public:
    SpinButtons(const QString& name, const QString& hint, QWidget* parent = nullptr);

    QToolButton* upButton() const { return m_up; }
    QToolButton* downButton() const { return m_down; }

signals:
    void upRightClick();
    void downLeftClick();

private:
    QToolButton* m_up;
    QToolButton* m_down;
};
