#pragma once

#include <QPixmap>
#include <QStringList>
#include <QWidget>

// The splash window shown while the program starts: the outline of the door picture with the
// product name written across it, borderless, on top of other windows, centred on the screen.
class TSplash : public QWidget {
    Q_OBJECT
public:
    static constexpr int Width = 266;
    static constexpr int Height = 332;

    explicit TSplash(QWidget* parent = nullptr);

    // Shows the window and paints it at once, before the program goes on starting.
    void showAndPaint();
    // A line near the bottom telling what the start-up is doing; painted at once.
    void showProgress(const QString& text);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap m_picture;
    QString m_progress;
};

// False exactly when the first argument after the program name is "off" or "OFF".
bool splashWanted(const QStringList& arguments);
