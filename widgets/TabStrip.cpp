/*
 * Lays out and drives a strip of tab buttons that wraps into rows, with a menu that lists the same
 * tabs. Each addTab makes a TabButton and a checkable menu action at the same index, and both send
 * clicks to setCurrentIndex. setCurrentIndex checks that pair and emits currentChanged when the
 * current tab changes. arrange computes the rows for a given width. The size hints, heightForWidth
 * and rowCount call it only to measure, while addTab and resizeEvent call it to move the tabs and
 * the menu button.
 */
#include "widgets/TabStrip.h"

#include <QAbstractButton>
#include <QActionGroup>
#include <QMenu>
#include <QResizeEvent>
#include <QStyleOptionTab>
#include <QStylePainter>
#include <QTabBar>
#include <QToolButton>

#include <algorithm>

namespace {

// Gap kept between the tabs and the menu button, counted in each width that reserves room for the
// button.
constexpr int Spacing = 2;

// One tab, drawn by the style as a tab of a tab bar. Sized for its bold caption, so that a tab
// keeps its size when it becomes current.
class TabButton : public QAbstractButton {
public:
    TabButton(const QString& caption, QWidget* parent) : QAbstractButton(parent) {
        setText(caption);
        setAccessibleName(caption);
        setCheckable(true);
        setAutoExclusive(true);
        setFocusPolicy(Qt::TabFocus);
    }

    QSize sizeHint() const override {
        const QFontMetrics fm(boldFont());
        const QStyleOptionTab option = styleOption();
        const int hSpace = style()->pixelMetric(QStyle::PM_TabBarTabHSpace, &option, this);
        const int vSpace = style()->pixelMetric(QStyle::PM_TabBarTabVSpace, &option, this);
        // Caption width plus the style's tab padding, which the style then grows to a full tab
        // size.
        const QSize contents(fm.size(Qt::TextShowMnemonic, text()).width() + hSpace,
                             fm.height() + vSpace);
        return style()->sizeFromContents(QStyle::CT_TabBarTab, &option, contents, this);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QStylePainter painter(this);
        QStyleOptionTab option = styleOption();
        // The font metrics must match the painter's bold font, so that the style lays the bold
        // caption out within the tab.
        if (isChecked()) {
            painter.setFont(boldFont());
            option.fontMetrics = QFontMetrics(boldFont());
        }
        painter.drawControl(QStyle::CE_TabBarTab, option);
    }

private:
    QFont boldFont() const {
        QFont bold = font();
        bold.setBold(true);
        return bold;
    }

    QStyleOptionTab styleOption() const {
        QStyleOptionTab option;
        option.initFrom(this);
        option.shape = QTabBar::RoundedNorth;
        option.text = text();
        // Each button is a separate widget, so each is drawn as a tab standing alone.
        option.position = QStyleOptionTab::OnlyOneTab;
        option.rect = rect();
        if (isChecked()) option.state |= QStyle::State_Selected;
        if (isDown()) option.state |= QStyle::State_Sunken;
        if (hasFocus()) option.state |= QStyle::State_HasFocus;
        return option;
    }
};

} // namespace

TabStrip::TabStrip(QWidget* parent)
    : QWidget(parent), m_menuButton(new QToolButton(this)), m_menu(new QMenu(this)),
      m_actions(new QActionGroup(this)) {
    m_menuButton->setObjectName("TabMenu");
    m_menuButton->setToolTip("Список вкладок");
    m_menuButton->setAccessibleName("Список вкладок");
    m_menuButton->setMenu(m_menu);
    m_menuButton->setPopupMode(QToolButton::InstantPopup);
    m_menuButton->setAutoRaise(true);
    m_menuButton->setFocusPolicy(Qt::TabFocus);
    m_actions->setExclusive(true);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // Height for width lets the parent layout give the strip as many rows as its width needs.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

int TabStrip::addTab(const QString& caption) {
    const int index = count();
    auto* button = new TabButton(caption, this);
    button->setObjectName(QStringLiteral("Tab%1").arg(index));
    m_tabs.push_back(button);
    // The index is captured by value; tabs are only appended, so it stays this tab's position.
    connect(button, &QAbstractButton::clicked, this, [this, index] { setCurrentIndex(index); });
    QAction* action = m_menu->addAction(caption);
    action->setCheckable(true);
    // Actions are added in tab order, so action i belongs to tab i; setCurrentIndex relies on
    // that.
    m_actions->addAction(action);
    connect(action, &QAction::triggered, this, [this, index] { setCurrentIndex(index); });
    button->show();
    // The first tab added becomes current.
    if (m_current < 0) setCurrentIndex(index);
    updateGeometry();
    // Laid out at once, because adding a tab at an unchanged width brings no resize event.
    arrange(width(), true);
    return index;
}

QString TabStrip::tabText(int index) const {
    return tab(index) ? tab(index)->text() : QString();
}

QAbstractButton* TabStrip::tab(int index) const {
    return index >= 0 && index < count() ? m_tabs[index] : nullptr;
}

void TabStrip::setCurrentIndex(int index) {
    if (index < 0 || index >= count()) return;
    m_tabs[index]->setChecked(true);
    m_actions->actions().at(index)->setChecked(true);
    // Both checks run even for the current index, which keeps button and menu in step; the signal
    // goes out only on a real change.
    if (index == m_current) return;
    m_current = index;
    emit currentChanged(index);
}

int TabStrip::rowCount() const {
    int rows = 0;
    arrange(width(), false, &rows);
    return rows;
}

// Tabs fill a row from the left and wrap when the next one does not fit; once there are
// several rows, each row is stretched to the full width, as multi-line tab controls do.
int TabStrip::arrange(int width, bool apply, int* rows) const {
    const QSize menu = m_menuButton->sizeHint();
    int rowHeight = menu.height();
    for (const QAbstractButton* tab : m_tabs)
        rowHeight = std::max(rowHeight, tab->sizeHint().height());
    // Kept at 1 or more, so a strip narrower than the menu button still leaves a positive width
    // for tabs.
    const int available = std::max(1, width - menu.width() - Spacing);
    std::vector<std::vector<int>> widths(1); // per row, the tabs' natural widths
    int x = 0;
    for (const QAbstractButton* tab : m_tabs) {
        const int w = std::min(tab->sizeHint().width(), available);
        // x > 0 puts at least one tab on every row, so a clipped tab sits alone. With 100
        // available and tabs of 60, 50 and 30, the rows are [60] and [50, 30].
        if (x > 0 && x + w > available) {
            widths.emplace_back();
            x = 0;
        }
        widths.back().push_back(w);
        x += w;
    }
    if (apply) {
        const bool stretch = widths.size() > 1;
        auto tab = m_tabs.begin();
        for (int row = 0; row < int(widths.size()); ++row) {
            int used = 0;
            for (int w : widths[row])
                used += w;
            const int n = int(widths[row].size());
            // Stretching happens only with several rows. Each tab gets an equal share of what is
            // left, and the remainder goes to the later tabs: 7 extra over 2 tabs gives 3, then 4.
            int extra = stretch ? available - used : 0;
            int left = 0;
            for (int i = 0; i < n; ++i, ++tab) {
                const int share = extra / (n - i);
                extra -= share;
                const int w = widths[row][i] + share;
                (*tab)->setGeometry(left, row * rowHeight, w, rowHeight);
                left += w;
            }
        }
        // The menu button sits at the right end of the first row; the tabs never reach it.
        m_menuButton->setGeometry(width - menu.width(), 0, menu.width(), rowHeight);
    }
    if (rows) *rows = int(widths.size());
    return int(widths.size()) * rowHeight;
}

int TabStrip::heightForWidth(int width) const {
    return arrange(width, false);
}

QSize TabStrip::sizeHint() const {
    // The preferred width fits every tab in a single row.
    int width = m_menuButton->sizeHint().width() + Spacing;
    for (const QAbstractButton* tab : m_tabs)
        width += tab->sizeHint().width();
    return {width, arrange(width, false)};
}

QSize TabStrip::minimumSizeHint() const {
    // The widest tab plus the menu button is the narrowest width at which no tab is clipped.
    int width = 0;
    for (const QAbstractButton* tab : m_tabs)
        width = std::max(width, tab->sizeHint().width());
    width += m_menuButton->sizeHint().width() + Spacing;
    return {width, arrange(width, false)};
}

void TabStrip::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Wraps the tabs again for the new width.
    arrange(event->size().width(), true);
}
