#pragma once

// A window's placement kept in a section of the settings store: "Left", "Top", "Right" and
// "Bottom" of its restored (not maximised) placement, "Maximized", and "Saved" once the window
// has been closed at least once. Coordinates are those of the window's client area
// (QWidget::geometry(), normalGeometry()); "Right" and "Bottom" are the exclusive edges
// (Left + width, Top + height).
//
// A window that centres itself (or otherwise chooses its position) does so only while
// isSaved() is false; once saved, the stored placement alone decides.

#include <QObject>
#include <QPointer>
#include <QString>

class QWidget;
class SettingsStore;

class WindowPlacement : public QObject {
    Q_OBJECT
public:
    static bool isSaved(const SettingsStore& store, const QString& section);

    // Applies the stored placement. Missing values keep the window's current ones; a window
    // that is not resizable keeps its size. A top-left corner on no screen is moved to the
    // screen origin.
    static void restore(QWidget* window, const SettingsStore& store, const QString& section,
                        bool resizable);

    // Stores the placement. A failure of the store is shown in an error box with the store's
    // message and goes no further.
    static void save(QWidget* window, SettingsStore& store, const QString& section, bool resizable);

    // Restores the placement each time the window is shown and saves it each time the window
    // is closed or hidden. The returned object belongs to the window.
    static WindowPlacement* attach(QWidget* window, SettingsStore& store, const QString& section,
                                   bool resizable);

    QString section() const { return m_section; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    WindowPlacement(QWidget* window, SettingsStore& store, const QString& section, bool resizable);

    QWidget* m_window;
    QPointer<SettingsStore> m_store;
    QString m_section;
    bool m_resizable;
    bool m_shown = false;
};
