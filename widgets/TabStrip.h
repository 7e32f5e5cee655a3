#pragma once

// A strip of tabs above one shared page: the tabs wrap into several rows when they do not fit
// the strip's width, the current tab's caption is bold, and a menu button at the right lists
// every tab. Like QTabBar, it only tells which tab is current; the window decides what the
// page shows. Tabs take the focus by the Tab key, never by a click, so that clicking a tab
// leaves the focus (and an open cell editor) where it was.

#include <QWidget>

#include <vector>

class QAbstractButton;
class QActionGroup;
class QMenu;
class QToolButton;

class TabStrip : public QWidget {
    Q_OBJECT
public:
    explicit TabStrip(QWidget* parent = nullptr);

    int addTab(const QString& caption);
    int count() const { return int(m_tabs.size()); }
    QString tabText(int index) const;
    QAbstractButton* tab(int index) const;
    QToolButton* menuButton() const { return m_menuButton; }
    QMenu* menu() const { return m_menu; }

    int currentIndex() const { return m_current; }
    // Makes a tab current and tells currentChanged when it was not; an index outside the tabs
    // changes nothing.
    void setCurrentIndex(int index);

    // Rows the tabs take at the strip's present width.
    int rowCount() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void currentChanged(int index);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // Places the tabs in rows within width (moving them when apply); returns the rows' height.
    int arrange(int width, bool apply, int* rows = nullptr) const;
    void tabClicked(int index);

    std::vector<QAbstractButton*> m_tabs;
    QToolButton* m_menuButton;
    QMenu* m_menu;
    QActionGroup* m_actions;
    int m_current = -1;
};
