#pragma once

// Panes of a window's status bar: a text pane and the clock pane.

#include <QLabel>
#include <QTimer>

class StatusPane : public QLabel {
    Q_OBJECT
public:
    // width 0: the pane takes the rest of the bar.
    StatusPane(const QString& name, int width, const QString& hint, QWidget* parent = nullptr);
};

// The current date and weekday, "dd.mm.yyyy  dddd", kept current.
class ClockPane : public StatusPane {
    Q_OBJECT
public:
    ClockPane(const QString& name, int width, const QString& hint, QWidget* parent = nullptr);
    static QString textFor(const QDateTime& moment);

private:
    void tick();
    QTimer m_timer;
};
