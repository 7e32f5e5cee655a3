/*
 * Builds and runs the main window of the order list: a navigation tree on the left and, on the
 * right, a toolbar above a grid of orders, with a menu bar, popup menus and a status bar. The
 * constructor builds these parts in a fixed order, because the tree and the command table refer to
 * actions made by the menu and grid builders. The data module, the print module and sources for
 * the other windows are handed over later; each source is called only when a command needs its
 * window. Toolbar buttons, menu items, tree nodes and grid keys all lead to the same command
 * methods, which work on the order dataset and open windows modally. On first show the window
 * checks the connection; closing asks for confirmation unless closeWithoutQuestion was used.
 */
#include "app/TFMain.h"

#include "app/SFDates.h"
#include "catalog/TFModel.h"
#include "data/OrderStatus.h"
#include "data/TFData.h"
#include "order/TFOrder.h"
#include "platform/Dialogs.h"
#include "platform/HelpViewer.h"
#include "platform/SettingsStore.h"
#include "platform/WindowPlacement.h"
#include "report/TFPrint.h"
#include "service/DatabaseBackup.h"
#include "service/DatabaseClearing.h"
#include "service/DatabaseRestore.h"
#include "service/TFIni.h"
#include "service/TFMon.h"
#include "widgets/DBNavigator.h"
#include "widgets/StatusPane.h"

#include <QCloseEvent>
#include <QDir>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenuBar>
#include <QPainter>
#include <QSplitter>
#include <QStatusBar>
#include <QTableView>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <utility>

namespace {

// The source is called on every use. An unset source gives null, so each command that opens a
// window checks for null and does nothing without one.
template <class Window> Window* windowFrom(const TFMain::WindowSource<Window>& source) {
    return source ? source() : nullptr;
}

QAction* makeAction(QObject* parent, const char* name, const QString& text) {
    auto* a = new QAction(text, parent);
    a->setObjectName(QString::fromLatin1(name));
    return a;
}

QAction* separator(QObject* parent, const char* name) {
    auto* a = new QAction(parent);
    a->setSeparator(true);
    a->setObjectName(QString::fromLatin1(name));
    return a;
}

QToolButton* makeToolButton(QWidget* parent, const char* name, const QString& text, const QString& hint,
                            const char* icon, bool showText) {
    auto* b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(text);
    b->setToolTip(hint);
    // Icon-only buttons have empty text, so their tooltip becomes the accessible name; BFind, for
    // example, is named "Поиск".
    b->setAccessibleName(text.isEmpty() ? hint : text);
    b->setIcon(QIcon(QString::fromLatin1(icon)));
    b->setAutoRaise(true);
    b->setToolButtonStyle(showText ? Qt::ToolButtonTextBesideIcon : Qt::ToolButtonIconOnly);
    return b;
}

} // namespace

TFMain::TFMain(SettingsStore& store, const QString& appDir, QWidget* parent)
    : QMainWindow(parent), m_store(store), m_appDir(appDir) {
    setObjectName("FMain");
    setWindowTitle("Вантор");
    setWindowIcon(QIcon(":/assets/vantor.png"));
    resize(900, 600);

    // The date-range dialog is created later, on first use, but it starts from the day this window
    // was made rather than from the day it is first opened.
    m_created = QDate::currentDate();

    Splitter1 = new QSplitter(Qt::Horizontal, this);
    Splitter1->setObjectName("Splitter1");
    // Comes after Splitter1 exists, because the tree is created as the splitter's child.
    buildTree();
    auto* panel = new QWidget(Splitter1);
    panel->setObjectName("Panel1");
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    RzToolbar1 = new QToolBar(panel);
    RzToolbar1->setObjectName("RzToolbar1");
    RzToolbar1->setIconSize(QSize(24, 24));
    layout->addWidget(RzToolbar1);
    Grd1 = new DBGrid(panel);
    layout->addWidget(Grd1, 1);
    Splitter1->addWidget(Tree1);
    Splitter1->addWidget(panel);
    Splitter1->setStretchFactor(1, 1);
    // The tree starts 193 pixels wide and the panel 700; stretch factor 1 on the panel sends any
    // extra width to the grid side.
    Splitter1->setSizes({193, 700});
    setCentralWidget(Splitter1);

    // Order matters: buildMenu creates the N_S*, N_Models, N_CFG and other actions that fillTree
    // stores, and connectCommands uses the buttons from buildToolbar and the actions from
    // buildGrid and buildMenu. S_Ver must exist before its text is set below.
    buildGrid();
    buildToolbar();
    buildMenu();
    fillTree();
    buildStatusBar();
    connectCommands();

    S_Ver->setText(Version);
    // Ties the window's placement to the settings store under the key "Main".
    WindowPlacement::attach(this, m_store, "Main", true);
}

// ---------------------------------------------------------------- layout

void TFMain::buildTree() {
    Tree1 = new QTreeWidget(Splitter1);
    Tree1->setObjectName("Tree1");
    Tree1->setAccessibleName("Навигация");
    Tree1->setHeaderHidden(true);
    // No expand decorations are shown: groups open and close through treeSelectionChanged and
    // treeEnter.
    Tree1->setRootIsDecorated(false);
    Tree1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Tree1->setIconSize(QSize(34, 34));
    Tree1->setMinimumWidth(120);
    connect(Tree1, &QTreeWidget::currentItemChanged, this, &TFMain::treeSelectionChanged);
    // The filter on the tree itself catches Return and Enter; the filter on the viewport catches
    // mouse releases and double clicks (see eventFilter).
    Tree1->installEventFilter(this);
    // A click anywhere in the tree, on a node or beside the nodes, acts on the selected node.
    Tree1->viewport()->installEventFilter(this);
}

// Each child node carries the menu command it runs; its caption is only what it shows.
void TFMain::fillTree() {
    // Each entry is a top-level group with its child nodes. The order children reuse their
    // action's own caption, while the other children show shorter captions than the menu does,
    // such as "Модели" for "Модели дверей".
    const struct {
        QString text;
        QList<std::pair<QString, QAction*>> children;
    } nodes[] = {{"Заказы",
                  {{N_SAll->text(), N_SAll},
                   {N_SNew->text(), N_SNew},
                   {N_SWork->text(), N_SWork},
                   {N_SClose->text(), N_SClose}}},
                 {"Отчеты", {{"Спецификация", N_PR_SP}}},
                 {"Справочники", {{"Модели", N_Models}, {"Фурнитура", N_Furn}}},
                 {"Сервис", {{"Настройки", N_CFG}, {"Конфигурация", N_Ini}}}};
    // Counts top-level groups, so the four groups take tree0.png to tree3.png; child nodes share
    // their group's icon.
    int image = 0;
    for (const auto& node : nodes) {
        const QIcon icon(QString(":/assets/tree%1.png").arg(image++));
        auto* top = new QTreeWidgetItem(Tree1, {node.text});
        top->setIcon(0, icon);
        for (const auto& [text, command] : node.children) {
            auto* child = new QTreeWidgetItem(top, {text});
            child->setIcon(0, icon);
            m_nodeCommands.insert(child, command);
        }
    }
}

// Returns null for top-level nodes and for items not in the map, which treeClick takes to mean
// "only select".
QAction* TFMain::nodeCommand(const QTreeWidgetItem* node) const { return m_nodeCommands.value(node); }

void TFMain::buildGrid() {
    Grd1->setObjectName("Grd1");
    Grd1->setToolTip("Список заказов");
    Grd1->view()->setAccessibleName("Список заказов");
    QPalette palette = Grd1->view()->palette();
    palette.setColor(QPalette::Base, QColor(0xEE, 0xEE, 0xEE));
    Grd1->view()->setPalette(palette);
    // Each entry gives the field name, the caption and the width in pixels.
    Grd1->setColumns({{"STAT", "Статус", 64},
                      {"DATES", "Дата", 64},
                      {"NUMBERS", "Номер", 64},
                      {"CUSTOM_NAME", "Заказчик", 150},
                      {"CUSTOM_ADDR", "Адрес", 200},
                      {"SUMMA", "Сумма", 80}});
    // Returns true when drawStatusCell painted the cell itself, false to let the grid paint the
    // cell normally.
    Grd1->onDrawColumnCell = [this](QPainter* p, QStyleOptionViewItem& o, int row, Field* f) {
        return drawStatusCell(p, o, row, f);
    };
    Grd1->view()->installEventFilter(this);
    // A double-clicked row opens the same editor as Enter or the Изменить command.
    connect(Grd1, &DBGrid::rowDoubleClicked, this, &TFMain::changeOrder);

    PopM2 = new QMenu(this);
    PopM2->setObjectName("PopM2");
    N_Add = makeAction(PopM2, "N_Add", "Добавить");
    N_Ed = makeAction(PopM2, "N_Ed", "Изменить");
    N_Del = makeAction(PopM2, "N_Del", "Удалить");
    N18 = separator(PopM2, "N18");
    N_Find = makeAction(PopM2, "N_Find", "Поиск");
    N_Diap = makeAction(PopM2, "N_Diap", "Диапазон");
    PopM2->addActions({N_Add, N_Ed, N_Del, N18, N_Find, N_Diap});
    N19 = PopM2->addMenu("Печать");
    N19->setObjectName("N19");
    N20 = makeAction(N19, "N20", "Спецификация");
    N19->addAction(N20);
    Grd1->view()->setContextMenuPolicy(Qt::CustomContextMenu);
    // For a scroll area such as the grid view, Qt reports the requested position in viewport
    // coordinates, so the viewport, not the view, maps it to the screen.
    connect(Grd1->view(), &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopM2->popup(Grd1->view()->viewport()->mapToGlobal(at)); });
    // The grid's own options menu is replaced by an empty one.
    Pop0 = new QMenu(this);
    Pop0->setObjectName("Pop0");
    // No handler is connected to the header's request, so a right click on the column headers
    // opens no menu.
    Grd1->view()->horizontalHeader()->setContextMenuPolicy(Qt::CustomContextMenu);
}

void TFMain::buildToolbar() {
    B_Ins_Sm = makeToolButton(RzToolbar1, "B_Ins_Sm", "Добавить", "Добавить", ":/assets/add.png", true);
    B_Ed_Sm = makeToolButton(RzToolbar1, "B_Ed_Sm", "Изменить", "Изменить", ":/assets/edit.png", true);
    B_Del_Sm = makeToolButton(RzToolbar1, "B_Del_Sm", "Удалить", "Удалить", ":/assets/delete.png", true);
    RzDBNavigator1 = new DBNavigator({DBNavigator::First, DBNavigator::Prior, DBNavigator::Next,
                                      DBNavigator::Last, DBNavigator::Refresh},
                                     RzToolbar1);
    RzDBNavigator1->setObjectName("RzDBNavigator1");
    BFind = makeToolButton(RzToolbar1, "BFind", QString(), "Поиск", ":/assets/find.png", false);
    // Tag 1 means the search bar is shown and 0 that it is hidden; toggleSearchBar reads the value
    // and flips it.
    BFind->setProperty("Tag", 0);
    BDiap = makeToolButton(RzToolbar1, "BDiap", QString(), "Диапазон дат", ":/assets/dates.png", false);
    RzToolButton1 = makeToolButton(RzToolbar1, "RzToolButton1", QString(), "Печать", ":/assets/print.png", false);
    // Owned by the main window; the order editor's print button opens this same menu.
    PopupPr1 = new QMenu(this);
    PopupPr1->setObjectName("PopupPr1");
    N1 = makeAction(PopupPr1, "N1", "Спецификация");
    PopupPr1->addAction(N1);
    RzToolButton1->setMenu(PopupPr1);
    // Pressing the button opens the menu at once; the button has no separate click action.
    RzToolButton1->setPopupMode(QToolButton::InstantPopup);

    RzToolbar1->addWidget(B_Ins_Sm);
    RzToolbar1->addWidget(B_Ed_Sm);
    RzToolbar1->addWidget(B_Del_Sm);
    RzToolbar1->addSeparator();
    RzToolbar1->addWidget(RzDBNavigator1);
    RzToolbar1->addSeparator();
    RzToolbar1->addWidget(BFind);
    RzToolbar1->addWidget(BDiap);
    RzToolbar1->addWidget(RzToolButton1);
}

void TFMain::buildMenu() {
    QMenuBar* bar = menuBar();
    bar->setObjectName("MainMenu1");

    N_Smets = bar->addMenu("Заказы");
    N_Smets->setObjectName("N_Smets");
    N_SAll = makeAction(N_Smets, "N_SAll", "Все");
    // An empty condition lists orders of every status.
    connect(N_SAll, &QAction::triggered, this, [this] { setStatusCondition(QString()); });
    // Index i of both arrays matches entry i of orderStatuses(), which must hold at least three
    // statuses.
    const char* statusItems[] = {"N_SNew", "N_SWork", "N_SClose"};
    QAction** statusActions[] = {&N_SNew, &N_SWork, &N_SClose};
    for (int i = 0; i < 3; ++i) {
        const OrderStatus& status = orderStatuses().at(i);
        QAction* item = makeAction(N_Smets, statusItems[i], status.filterText);
        // The status is captured by value, so each item keeps its own condition whatever later
        // happens to the list.
        connect(item, &QAction::triggered, this, [this, status] { setStatusCondition(status.condition()); });
        *statusActions[i] = item;
    }
    N2 = separator(N_Smets, "N2");
    N3 = makeAction(N_Smets, "N3", "Добавить");
    N4 = makeAction(N_Smets, "N4", "Изменить");
    N5 = makeAction(N_Smets, "N5", "Удалить");
    N11 = separator(N_Smets, "N11");
    N12 = makeAction(N_Smets, "N12", "Поиск");
    N25 = makeAction(N_Smets, "N25", "Диапазон");
    N_Smets->addActions({N_SAll, N_SNew, N_SWork, N_SClose, N2, N3, N4, N5, N11, N12, N25});

    N_Rep = bar->addMenu("Отчеты");
    N_Rep->setObjectName("N_Rep");
    N_PR_SP = makeAction(N_Rep, "N_PR_SP", "Спецификация");
    N_Rep->addAction(N_PR_SP);

    N_Sprav = bar->addMenu("Спрвочники");
    N_Sprav->setObjectName("N_Sprav");
    N_Models = makeAction(N_Sprav, "N_Models", "Модели дверей");
    N_Furn = makeAction(N_Sprav, "N_Furn", "Общие справочники");
    N_Sprav->addActions({N_Models, N_Furn});

    N_Serv = bar->addMenu("Сервис");
    N_Serv->setObjectName("N_Serv");
    N_CFG = makeAction(N_Serv, "N_CFG", "Настройки");
    N_Monit = makeAction(N_Serv, "N_Monit", "Монитор");
    // Hidden from the menu; the action still exists and can still be triggered.
    N_Monit->setVisible(false);
    N_Ini = makeAction(N_Serv, "N_Ini", "Конфигурация");
    N_Rezerv = makeAction(N_Serv, "N_Rezerv", "Резервировать");
    N_Restore = makeAction(N_Serv, "N_Restore", "Восстановить из копии…");
    N6 = makeAction(N_Serv, "N6", "Очистить базу");
    N_Serv->addActions({N_CFG, N_Monit, N_Ini, N_Rezerv, N_Restore, N6});

    N_Help = makeAction(bar, "N_Help", "Помощь");
    // Hidden from the menu bar; F1 opens help through the separate action below.
    N_Help->setVisible(false);
    bar->addAction(N_Help);
    connect(N_Help, &QAction::triggered, this, &TFMain::openHelp);

    N_Exit = makeAction(bar, "N_Exit", "Выход");
    // Exit goes through close(), so closeEvent still asks for confirmation while connected.
    bar->addAction(N_Exit);

    connect(N_Ini, &QAction::triggered, this, &TFMain::openConfiguration);
    connect(N_Models, &QAction::triggered, this, [this] {
        if (TFModel* model = windowFrom(m_model)) dialogs().runModal(model);
    });
    connect(N_Furn, &QAction::triggered, this, [this] {
        if (QDialog* spr = windowFrom(m_spr)) dialogs().runModal(spr);
    });
    connect(N_CFG, &QAction::triggered, this, &TFMain::N_CFGClick);
    connect(N_Monit, &QAction::triggered, this, &TFMain::N_Mon);
    connect(N_Rezerv, &QAction::triggered, this, &TFMain::N_RezervClick);
    connect(N_Restore, &QAction::triggered, this, &TFMain::N_RestoreClick);
    connect(N6, &QAction::triggered, this, &TFMain::N6Click);
    connect(N_Exit, &QAction::triggered, this, &QWidget::close);

    // F1 opens the window's own help topic.
    auto* help = new QAction(this);
    help->setShortcut(QKeySequence::HelpContents);
    addAction(help);
    // The action is added to the window, not to a menu, so F1 works anywhere in the window. The
    // "::" prefix calls the free openHelp function rather than the member of the same name, and
    // the file is opened without first checking that it exists.
    connect(help, &QAction::triggered, this, [this] { ::openHelp(m_appDir + "Kalkon.hlp", 1); });
}

// The same command from the toolbar, the main menu and the grid's menu.
void TFMain::connectCommands() {
    // Each row ties one command to its toolbar button and to its items in the main menu and the
    // grid menu; a new command needs only a new row here.
    const struct {
        void (TFMain::*command)();
        QToolButton* button;
        std::initializer_list<QAction*> items;
    } commands[] = {{&TFMain::addOrder, B_Ins_Sm, {N3, N_Add}},
                    {&TFMain::changeOrder, B_Ed_Sm, {N4, N_Ed}},
                    {&TFMain::deleteOrder, B_Del_Sm, {N5, N_Del}},
                    {&TFMain::toggleSearchBar, BFind, {N12, N_Find}},
                    {&TFMain::chooseDateRange, BDiap, {N25, N_Diap}}};
    for (const auto& c : commands) {
        // clicked carries a bool that the member function does not take; Qt drops the extra
        // argument.
        connect(c.button, &QToolButton::clicked, this, c.command);
        for (QAction* item : c.items) connect(item, &QAction::triggered, this, c.command);
    }
}

void TFMain::buildStatusBar() {
    QStatusBar* bar = statusBar();
    bar->setObjectName("RzStatusBar1");
    bar->setSizeGripEnabled(true);
    S_Ver = new StatusPane("S_Ver", 85, QString("Версия программы\n") + SupportContact, bar);
    // Width 0 with stretch 1 lets the connection pane take the remaining width. It shows "***"
    // until the data module reports a connection through showConnection.
    S_Conn = new StatusPane("S_Conn", 0, "База", bar);
    S_Conn->setText("***");
    RzClockStatus1 = new ClockPane("RzClockStatus1", 168, "Дата", bar);
    bar->addWidget(S_Ver);
    bar->addWidget(S_Conn, 1);
    // A permanent widget stays at the right and is not covered by temporary messages such as the
    // new-database notice.
    bar->addPermanentWidget(RzClockStatus1);
}

void TFMain::setPrintModule(TFPrint* print) {
    // Each call adds one more connection per item, so calling this twice would print twice per
    // click.
    for (QAction* item : {N_PR_SP, N1, N20}) connect(item, &QAction::triggered, print, &TFPrint::N_PR_SPClick);
}

void TFMain::setDataModule(TFData* data) {
    m_data = data;
    // A null module unbinds the grid and the navigator; every command returns early while m_data
    // is null.
    Grd1->setDataSource(data ? data->DS_Order : nullptr);
    RzDBNavigator1->setDataSource(data ? data->DS_Order : nullptr);
}

// ---------------------------------------------------------------- drawing

QColor TFMain::statusColor(const QVariant& status) {
    const OrderStatus* s = findOrderStatus(status);
    // An unknown status gives an invalid QColor, which drawStatusCell treats as "no colour".
    return s ? QColor::fromRgb(QRgb(s->colour)) : QColor();
}

bool TFMain::drawStatusCell(QPainter* painter, QStyleOptionViewItem& option, int row, Field* field) {
    // Only the STAT column is drawn here; returning false leaves every other cell to the grid.
    if (!m_data || field != m_data->T_OrderSTAT) return false;
    // The colour comes from the row's STATUS value, while the text drawn is the STAT cell's own
    // display text.
    const QColor background = statusColor(m_data->T_Order->rowValue(row, m_data->T_OrderSTATUS->index()));
    const bool selected = option.state & QStyle::State_Selected;
    // With no status colour and no selection, the grid's default painting is enough.
    if (!background.isValid() && !selected) return false;
    painter->save();
    // A status colour wins over the selection highlight; a selected row shows its selection
    // through blue text instead.
    painter->fillRect(option.rect, background.isValid() ? background : option.palette.color(QPalette::Highlight));
    painter->setPen(selected ? QColor(0, 0, 255) : option.palette.color(QPalette::Text));
    // The text is inset 3 pixels from each side of the cell.
    painter->drawText(option.rect.adjusted(3, 0, -3, 0), Qt::AlignLeft | Qt::AlignVCenter, option.text);
    painter->restore();
    return true;
}

// ---------------------------------------------------------------- commands

void TFMain::addOrder() {
    if (!m_data) return;
    guarded([this] {
        Dataset* orders = m_data->T_Order;
        // The new row is appended before the editor opens, so the editor works on that row.
        orders->append();
        TFOrder* order = windowFrom(m_order);
        // With no editor available the result counts as rejected, so the appended row is
        // cancelled.
        const int result = order ? dialogs().runModal(order) : QDialog::Rejected;
        // Cancels only if the row is still being edited, because the editor may already have
        // posted or cancelled it.
        if (result != QDialog::Accepted && orders->isEditing()) orders->cancel();
    });
}

void TFMain::changeOrder() {
    if (!m_data) return;
    guarded([this] {
        // The current row is put into editing before the editor opens; the editor decides whether
        // to post or cancel it.
        m_data->T_Order->edit();
        if (TFOrder* order = windowFrom(m_order)) dialogs().runModal(order);
    });
}

void TFMain::deleteOrder() {
    if (!m_data) return;
    guarded([this] {
        Dataset* orders = m_data->T_Order;
        // A closed or empty dataset has nothing to delete. The row is removed only when the
        // operator answers Yes.
        if (!orders->isActive() || orders->recordCount() == 0) return;
        if (dialogs().confirm("Удалить заказ?") == MessageButton::Yes) orders->remove();
    });
}

void TFMain::setStatusCondition(const QString& condition) {
    if (!m_data) return;
    guarded([&] { m_data->T_Order->setListCondition(condition); });
}

void TFMain::chooseDateRange() {
    if (!m_data) return;
    // A range with from after to is rejected by the dialog's own check, so the list keeps its
    // current condition.
    if (dialogs().runModal(dateRange()) != QDialog::Accepted) return;
    guarded([this] { m_data->T_Order->setListCondition(SFDates::condition(m_dates->from(), m_dates->to())); });
}

SFDates* TFMain::dateRange() {
    // Created once and owned by this window, so the dates chosen last time are offered again.
    if (!m_dates) m_dates = new SFDates(m_created, this);
    return m_dates;
}

int TFMain::bFindTag() const { return BFind->property("Tag").toInt(); }

void TFMain::toggleSearchBar() {
    // Any tag other than 1 counts as hidden, so the first press shows the bar.
    const bool show = bFindTag() != 1;
    Grd1->setSearchBarVisible(show);
    BFind->setProperty("Tag", show ? 1 : 0);
}

void TFMain::N_CFGClick() {
    if (QDialog* cfg = windowFrom(m_cfg)) dialogs().runModal(cfg);
}

void TFMain::openConfiguration() {
    TFIni* ini = windowFrom(m_ini);
    if (!ini) return;
    // The fields are refilled from the start-up settings every time before the window is shown.
    ini->fillFromStartup();
    dialogs().runModal(ini);
}

void TFMain::N_Mon() {
    TFMon* mon = windowFrom(m_mon);
    if (!mon) return;
    // The monitor is not modal; a repeated call only brings it to the front.
    mon->show();
    mon->raise();
}

void TFMain::N_RezervClick() {
    if (!m_data) return;
    // Backup progress lines replace the connection text in the connection pane.
    guarded([this] { backupDatabase(*m_data, [this](const QString& line) { S_Conn->setText(line); }); });
}

void TFMain::N_RestoreClick() {
    if (!m_data) return;
    const auto show = [this](const QString& line) { S_Conn->setText(line); };
    // Any outcome other than UseRestored leaves the program running on the current database.
    if (restoreDatabase(*m_data, m_store, show) != RestoreOutcome::UseRestored) return;
    m_data->disconnectDatabase();
    close();
}

void TFMain::N6Click() { armDatabaseClearing(m_appDir); }

void TFMain::openHelp() {
    const QString file = QDir(m_appDir).absoluteFilePath("kalkon.hlp");
    // A missing help file is silently ignored.
    if (QFile::exists(file)) ::openHelp(file, 1);
}

// ---------------------------------------------------------------- tree

void TFMain::treeSelectionChanged(QTreeWidgetItem* current, QTreeWidgetItem* previous) {
    // Climbs to the top-level ancestor; a null item stays null.
    auto topOf = [](QTreeWidgetItem* item) {
        while (item && item->parent()) item = item->parent();
        return item;
    };
    QTreeWidgetItem* oldTop = topOf(previous);
    QTreeWidgetItem* newTop = topOf(current);
    // Leaving one group collapses it, while moving between nodes of the same group keeps it open.
    if (oldTop && oldTop != newTop) oldTop->setExpanded(false);
    if (current && current->childCount() > 0) current->setExpanded(true);
}

void TFMain::treeClick() {
    const QTreeWidgetItem* item = Tree1->currentItem();
    if (!item) return;
    if (QAction* command = nodeCommand(item)) command->trigger();   // a top-level node only selects
}

void TFMain::treeEnter() {
    QTreeWidgetItem* item = Tree1->currentItem();
    if (!item) return;
    // Enter on a group toggles it. After a collapse the children are marked collapsed too, so a
    // later expansion does not reopen them.
    if (!item->parent()) {
        if (item->isExpanded()) Tree1->collapseItem(item);
        else Tree1->expandRecursively(Tree1->indexFromItem(item));
        if (!item->isExpanded()) {
            for (int i = 0; i < item->childCount(); ++i) item->child(i)->setExpanded(false);
        }
    }
    // For a group this only selects, because top-level nodes have no command.
    treeClick();
}

bool TFMain::eventFilter(QObject* watched, QEvent* event) {
    // A double click arrives as press, release, double click, release. The first release and the
    // double click each run the command, and the flag skips the last release. The events go on to
    // the tree, which still handles selection itself.
    if (watched == Tree1->viewport()) {
        // A double click comes after a click of its own; the release that ends it is no third.
        if (event->type() == QEvent::MouseButtonDblClick) {
            m_treeDoubleClicked = true;
            treeClick();
        } else if (event->type() == QEvent::MouseButtonRelease) {
            if (!std::exchange(m_treeDoubleClicked, false)) treeClick();
        }
        return QMainWindow::eventFilter(watched, event);
    }
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (watched == Tree1 && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
            treeEnter();
            // The key is consumed so that the tree does not act on it as well.
            return true;
        }
        // Return, Enter, Insert and Delete on the grid run the order commands and are consumed;
        // every other key reaches the grid.
        if (watched == Grd1->view()) {
            switch (key->key()) {
            case Qt::Key_Return:
            case Qt::Key_Enter: changeOrder(); return true;
            case Qt::Key_Insert: addOrder(); return true;
            case Qt::Key_Delete: deleteOrder(); return true;
            default: break;
            }
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

// ---------------------------------------------------------------- life

void TFMain::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // Acts only on the first show; later shows, such as restoring from minimised, are skipped.
    if (m_shown) return;
    m_shown = true;
    // The zero timer lets the window appear on screen before an error box opens or focus moves.
    QTimer::singleShot(0, this, &TFMain::firstShowing);
}

void TFMain::firstShowing() {
    // Without a data module or a connection, the operator is told, is offered the configuration
    // window and then the window closes.
    if (!m_data || !m_data->connected()) {
        dialogs().error("Не удается подключится к базе данных!", "Внимание");
        if (TFIni* ini = windowFrom(m_ini)) dialogs().runModal(ini);
        close();
        return;
    }
    // The grid gets focus so that its keys work at once.
    Grd1->view()->setFocus();
}

void TFMain::closeWithoutQuestion() {
    // The flag is set before close() so that closeEvent skips its question; it is never cleared.
    m_closingWithoutQuestion = true;
    close();
}

void TFMain::closeEvent(QCloseEvent* event) {
    // The question is asked only while connected: without a connection the window closes at once.
    // Answering No ignores the event and keeps the window open.
    if (!m_closingWithoutQuestion && m_data && m_data->connected() &&
        dialogs().confirm("Закрыть программу?") == MessageButton::No) {
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}
