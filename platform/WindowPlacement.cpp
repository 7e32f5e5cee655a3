/*
 * Stores a window's placement in a section of the settings store and puts it back. restore()
 * applies the stored edges and maximised flag, and save() writes the normal geometry and flags. An
 * object made by attach() filters the window's own events: it calls restore() on each
 * non-spontaneous show and save() on the hide that follows it. The store is held through a
 * QPointer, so once the store is destroyed the filter does nothing.
 */
#include "platform/WindowPlacement.h"

#include "platform/Dialogs.h"
#include "platform/SettingsStore.h"

#include <QEvent>
#include <QGuiApplication>
#include <QWidget>

namespace {

const QString Left = QStringLiteral("Left");
const QString Top = QStringLiteral("Top");
const QString Right = QStringLiteral("Right");
const QString Bottom = QStringLiteral("Bottom");
const QString Maximized = QStringLiteral("Maximized");
const QString Saved = QStringLiteral("Saved");

} // namespace

// Reads false for a section never written, because save() writes "Saved" only after all the other
// keys.
bool WindowPlacement::isSaved(const SettingsStore& store, const QString& section) {
    return store.readBool(section, Saved, false);
}

void WindowPlacement::restore(QWidget* window, const SettingsStore& store, const QString& section,
                              bool resizable) {
    // Still maximised from the last showing: the stored placement is the restored one.
    const QRect current = window->normalGeometry();
    if (window->windowState() & Qt::WindowMaximized)
        window->setWindowState(window->windowState() & ~Qt::WindowMaximized);

    // Each missing key falls back to the window's current normal geometry; with Left=100, Top=50,
    // Right=900 and Bottom=650 stored, the window gets an 800×600 rectangle at (100,50).
    const int left = store.readInt(section, Left, current.x());
    const int top = store.readInt(section, Top, current.y());
    QRect placement(left, top, current.width(), current.height());
    if (resizable) {
        const int right = store.readInt(section, Right, current.x() + current.width());
        const int bottom = store.readInt(section, Bottom, current.y() + current.height());
        placement.setSize(QSize(right - left, bottom - top));
    }
    // Only the top-left corner is checked against the screens; when it lies on none, the rectangle
    // keeps its size and moves to (0,0).
    if (!QGuiApplication::screenAt(placement.topLeft())) placement.moveTopLeft(QPoint(0, 0));
    window->setGeometry(placement);

    // Maximising after setGeometry leaves the stored rectangle as the normal geometry the window
    // returns to when it is restored.
    if (store.readBool(section, Maximized, false))
        window->setWindowState(window->windowState() | Qt::WindowMaximized);
}

void WindowPlacement::save(QWidget* window, SettingsStore& store, const QString& section,
                           bool resizable) {
    // normalGeometry rather than geometry, so a maximised window still stores its restored
    // rectangle.
    const QRect placement = window->normalGeometry();
    try {
        store.writeBool(section, Maximized, window->isMaximized());
        store.writeInt(section, Left, placement.x());
        store.writeInt(section, Top, placement.y());
        if (resizable) {
            store.writeInt(section, Right, placement.x() + placement.width());
            store.writeInt(section, Bottom, placement.y() + placement.height());
        }
        // Written last, so a store failure in an earlier write leaves "Saved" as it was.
        store.writeBool(section, Saved, true);
    } catch (const SettingsStoreError& error) {
        dialogs().error(error.message());
    }
}

WindowPlacement* WindowPlacement::attach(QWidget* window, SettingsStore& store,
                                         const QString& section, bool resizable) {
    return new WindowPlacement(window, store, section, resizable);
}

WindowPlacement::WindowPlacement(QWidget* window, SettingsStore& store, const QString& section,
                                 bool resizable)
    : QObject(window), m_window(window), m_store(&store), m_section(section),
      m_resizable(resizable) {
    setObjectName(QStringLiteral("placement_") + section);
    window->installEventFilter(this);
}

bool WindowPlacement::eventFilter(QObject* watched, QEvent* event) {
    // Spontaneous show and hide events come from minimising and restoring: no new showing.
    // A hide is used rather than the close event because a dialog ending through done()
    // never delivers its close event, and a close may still be refused by the window.
    if (watched == m_window && !event->spontaneous() && m_store) {
        if (event->type() == QEvent::Show) {
            // m_shown lets a hide save only after a showing this filter restored, so a hide before
            // the first show writes nothing.
            m_shown = true;
            restore(m_window, *m_store, m_section, m_resizable);
        } else if (event->type() == QEvent::Hide && m_shown) {
            m_shown = false;
            save(m_window, *m_store, m_section, m_resizable);
        }
    }
    // The base filter returns false, so the window still receives every event.
    return QObject::eventFilter(watched, event);
}
