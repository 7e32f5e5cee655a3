#pragma once

// The main window: the navigation tree, the order list with its filters, and the entry points
// to every other window.

#include "platform/ConnectionSettings.h"
#include "widgets/DBGrid.h"

#include <QDate>
#include <QHash>
#include <QMainWindow>

#include <functional>

class DBNavigator;
class QAction;
class QMenu;
class QSplitter;
class QToolBar;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class SettingsStore;
class SFDates;
class StatusPane;
class ClockPane;
class TFData;
class TFIni;
class TFModel;
class QDialog;
class TFMon;
class TFOrder;
class TFPrint;

class TFMain : public QMainWindow {
    Q_OBJECT
public:
    static constexpr const char* Version = "v.2011.04.24";
    static constexpr const char* SupportContact = "support@vantor.ru";

    TFMain(SettingsStore& store, const QString& appDir, QWidget* parent = nullptr);

    // A window this one opens, asked for each time it is opened: its owner creates it when it
    // is first needed. Null (or no source) leaves the command doing nothing.
    template <class Window> using WindowSource = std::function<Window*()>;

    // The data module and the windows created after this one (the start-up order).
    void setDataModule(TFData* data);
    void setOrderEditor(WindowSource<TFOrder> order) { m_order = std::move(order); }
    void setConfiguration(WindowSource<TFIni> ini) { m_ini = std::move(ini); }
    void setSettingsWindow(WindowSource<QDialog> cfg) { m_cfg = std::move(cfg); }
    void setMonitor(WindowSource<TFMon> mon) { m_mon = std::move(mon); }
    // The print menu items (N_PR_SP, N1, N20) print the current order's specification.
    void setPrintModule(TFPrint* print);
    void setModelCatalogue(WindowSource<TFModel> model) { m_model = std::move(model); }
    void setReferenceBooks(WindowSource<QDialog> spr) { m_spr = std::move(spr); }

    const QString& appDir() const { return m_appDir; }
    // The date-range dialog, made when first opened; its dates start from the day this window
    // was created.
    SFDates* dateRange();
    DBGrid* grid() const { return Grd1; }
    int bFindTag() const;

    // Commands (menu, toolbar, tree, keys).
    void addOrder();
    void changeOrder();
    void deleteOrder();
    void setStatusCondition(const QString& condition);
    void chooseDateRange();
    void toggleSearchBar();
    void openConfiguration();
    void N_CFGClick();
    void N_Mon();
    void N_RezervClick();
    void N_RestoreClick();
    void N6Click();
    void openHelp();
    void treeClick();
    void treeEnter();
    // Closes the window (saving its placement) without the close question.
    void closeWithoutQuestion();
    // The menu command a node of the navigation tree runs (null for a top-level node).
    QAction* nodeCommand(const QTreeWidgetItem* node) const;

    // Status colours of the order list.
    static QColor statusColor(const QVariant& status);

    QTreeWidget* Tree1;
    QSplitter* Splitter1;
    QToolBar* RzToolbar1;
    DBGrid* Grd1;
    DBNavigator* RzDBNavigator1;
    QToolButton *B_Ins_Sm, *B_Ed_Sm, *B_Del_Sm, *BFind, *BDiap, *RzToolButton1;
    QMenu *PopupPr1, *PopM2, *Pop0;
    QMenu *N_Smets, *N_Rep, *N_Sprav, *N_Serv, *N19;
    QAction *N_SAll, *N_SNew, *N_SWork, *N_SClose, *N2, *N3, *N4, *N5, *N11, *N12, *N25;
    QAction *N_PR_SP, *N_Models, *N_Furn, *N_CFG, *N_Monit, *N_Ini, *N_Rezerv, *N_Restore, *N6, *N_Help, *N_Exit, *N1;
    QAction *N_Add, *N_Ed, *N_Del, *N18, *N_Find, *N_Diap, *N20;
    StatusPane *S_Ver, *S_Conn;
    ClockPane* RzClockStatus1;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildTree();
    void fillTree();
    void buildToolbar();
    void buildMenu();
    void buildGrid();
    void buildStatusBar();
    void firstShowing();
    bool drawStatusCell(QPainter* painter, QStyleOptionViewItem& option, int row, Field* field);
    void treeSelectionChanged(QTreeWidgetItem* current, QTreeWidgetItem* previous);
    void connectCommands();

    SettingsStore& m_store;
    QString m_appDir;
    TFData* m_data = nullptr;
    WindowSource<TFOrder> m_order;
    WindowSource<TFIni> m_ini;
    WindowSource<QDialog> m_cfg;
    WindowSource<TFMon> m_mon;
    WindowSource<TFModel> m_model;
    WindowSource<QDialog> m_spr;
    QDate m_created;
    SFDates* m_dates = nullptr;
    bool m_shown = false;
    bool m_treeDoubleClicked = false;
    bool m_closingWithoutQuestion = false;
    QHash<const QTreeWidgetItem*, QAction*> m_nodeCommands;
};
