/*
 * Builds a generic table editor. The list on the left is filled with the database's relations each
 * time the window is activated, and a double click opens the chosen table in T_Dbed. The grid,
 * navigator and state pane follow T_Dbed through DS_Dbed, and every post is followed by a refresh.
 * The script and reconnect buttons both end by rebuilding the list. A null TFData is allowed; the
 * window then only shows the not-connected text.
 */
#include "service/TFDBEd.h"

#include "platform/Dialogs.h"
#include "platform/WindowPlacement.h"
#include "service/NotConnected.h"
#include "service/TFScript.h"
#include "widgets/DBGrid.h"
#include "widgets/DBNavigator.h"
#include "widgets/StatusPane.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QListWidget>
#include <QSplitter>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The hint is also the button's text and accessible name, so a button whose icon fails to load
// still reads clearly.
QToolButton* makeToolButton(QWidget* parent, const char* name, const QString& hint,
                            const char* icon) {
    auto* b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setToolTip(hint);
    b->setAccessibleName(hint);
    b->setText(hint);
    b->setIcon(QIcon(QString::fromLatin1(icon)));
    b->setAutoRaise(true);
    b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    return b;
}

} // namespace

TFDBEd::TFDBEd(SettingsStore& store, TFData* data, QWidget* parent)
    : QDialog(parent), m_data(data) {
    setObjectName("FDBEd");
    setWindowTitle("Редактор базы");
    // Adds a maximize button, which a QDialog's title bar lacks by default.
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    resize(800, 500);

    T_Dbed = new Dataset("T_Dbed", this);
    // Without a TFData the dataset gets no connection. Every path that opens a table checks m_data
    // first.
    if (m_data) T_Dbed->setConnection(&m_data->Conn1);
    // Because afterPost is a callback on the dataset, the refresh runs after every post, whether
    // from the grid or the navigator.
    T_Dbed->afterPost = [this](Dataset& d) { T_DbedAfterPost(d); };
    DS_Dbed = new DataSource(T_Dbed, this);
    DS_Dbed->setObjectName("DS_Dbed");

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* toolbar = new QToolBar(this);
    toolbar->setObjectName("RzToolbar1");
    RzDBNavigator1 = new DBNavigator({DBNavigator::First, DBNavigator::Prior, DBNavigator::Next,
                                      DBNavigator::Last, DBNavigator::Insert, DBNavigator::Delete,
                                      DBNavigator::Edit, DBNavigator::Post, DBNavigator::Cancel,
                                      DBNavigator::Refresh},
                                     toolbar);
    RzDBNavigator1->setObjectName("RzDBNavigator1");
    RzDBNavigator1->setDataSource(DS_Dbed);
    // The navigator's delete asks through the same Ok/Cancel box as Ctrl+Delete in the grid.
    RzDBNavigator1->confirmDelete = [this] { return confirmDelete("Delete selected record?"); };
    RzToolButton1 =
        makeToolButton(toolbar, "RzToolButton1", "Выполнить скрипт", ":/assets/script.png");
    RzToolbarButton1 =
        makeToolButton(toolbar, "RzToolbarButton1", "Переподключить", ":/assets/refresh.png");
    toolbar->addWidget(RzDBNavigator1);
    toolbar->addSeparator();
    toolbar->addWidget(RzToolButton1);
    toolbar->addWidget(RzToolbarButton1);
    layout->addWidget(toolbar);

    Splitter1 = new QSplitter(Qt::Horizontal, this);
    Splitter1->setObjectName("Splitter1");
    LBox1 = new QListWidget(Splitter1);
    LBox1->setObjectName("LBox1");
    LBox1->setToolTip("Список таблиц");
    LBox1->setAccessibleName("Список таблиц");
    QPalette listPalette = LBox1->palette();
    listPalette.setColor(QPalette::Base, QColor(0xCC, 0xFF, 0xCC));
    LBox1->setPalette(listPalette);
    RzDBGrid1 = new DBGrid(Splitter1);
    RzDBGrid1->setObjectName("RzDBGrid1");
    RzDBGrid1->view()->setAccessibleName("Записи таблицы");
    QPalette gridPalette = RzDBGrid1->view()->palette();
    gridPalette.setColor(QPalette::Base, gridPalette.color(QPalette::ToolTipBase));
    RzDBGrid1->view()->setPalette(gridPalette);
    RzDBGrid1->setDataSource(DS_Dbed);
    RzDBGrid1->setReadOnly(false);
    // The filter sees the grid's key presses before the view does, which is how Ctrl+Delete is
    // taken over.
    RzDBGrid1->view()->installEventFilter(this);
    Splitter1->addWidget(LBox1);
    Splitter1->addWidget(RzDBGrid1);
    // When the window widens, only the grid grows; the table list keeps its width.
    Splitter1->setStretchFactor(1, 1);
    Splitter1->setSizes({180, 620});
    layout->addWidget(Splitter1, 1);

    auto* status = new QHBoxLayout;
    status->setContentsMargins(2, 2, 2, 2);
    L_Table = new StatusPane("L_Table", 0, "Таблица", this);
    L_Table->setAlignment(Qt::AlignCenter);
    RzDBStateStatus1 = new StatusPane("RzDBStateStatus1", 100, "Состояние", this);
    // The caption is set once here, because stateChanged reports only later changes.
    RzDBStateStatus1->setText(stateCaption(T_Dbed->state()));
    status->addWidget(L_Table, 1);
    status->addWidget(RzDBStateStatus1);
    layout->addLayout(status);

    connect(T_Dbed, &Dataset::stateChanged, this,
            [this](DatasetState state) { RzDBStateStatus1->setText(stateCaption(state)); });
    connect(LBox1, &QListWidget::itemDoubleClicked, this, &TFDBEd::LBox1DblClick);
    connect(RzToolButton1, &QToolButton::clicked, this, &TFDBEd::RzToolButton1Click);
    connect(RzToolbarButton1, &QToolButton::clicked, this, &TFDBEd::RzToolbarButton1Click);
    WindowPlacement::attach(this, store, "DBED", true);
}

TFDBEd::~TFDBEd() {
    // The dataset is closed while the window is still whole; as a child of the window it is
    // destroyed only after this body.
    T_Dbed->close();
}

// Every DatasetState value has a caption. The empty string after the switch is reached only by a
// value outside the enum.
QString TFDBEd::stateCaption(DatasetState state) {
    switch (state) {
    case DatasetState::Inactive:
        return QStringLiteral("Не активно");
    case DatasetState::Browse:
        return QStringLiteral("Просмотр");
    case DatasetState::Edit:
        return QStringLiteral("Изменение");
    case DatasetState::Insert:
        return QStringLiteral("Вставка");
    case DatasetState::CalcFields:
        return QStringLiteral("Пересчет");
    }
    return QString();
}

bool TFDBEd::event(QEvent* event) {
    // Every activation rebuilds the table list, including the return from a modal box or from the
    // script window.
    if (event->type() == QEvent::WindowActivate) FormActivate();
    return QDialog::event(event);
}

void TFDBEd::FormActivate() {
    // The list is cleared first, so a lost connection or a failed query leaves it empty rather
    // than stale.
    LBox1->clear();
    if (!m_data || !m_data->connected()) {
        L_Table->setText(notConnectedText());
        return;
    }
    // The label is cleared only when no table is open, so an open table keeps its name in the
    // pane.
    if (!T_Dbed->isActive()) L_Table->clear();
    // No message box here: closing it would activate the window again, and ask again.
    try {
        for (const fb::Relation& relation : m_data->Conn1.relations())
            LBox1->addItem(relation.name);
    } catch (const std::exception& e) {
        // Only the first line of the error is shown, since the status pane holds one line.
        L_Table->setText(QString::fromUtf8(e.what()).section('\n', 0, 0));
    }
}

void TFDBEd::closeTable() {
    T_Dbed->close();
    L_Table->clear();
}

void TFDBEd::LBox1DblClick() {
    // An open table is first settled with checkBrowseMode and then closed. If that throws, the
    // table stays active, and the check below returns with it still open.
    guarded([this] {
        if (T_Dbed->isActive()) {
            T_Dbed->checkBrowseMode();
            closeTable();
        }
    });
    if (T_Dbed->isActive()) return;
    const QListWidgetItem* item = LBox1->currentItem();
    // A double click with no selected item, or with no connection, does nothing.
    if (!item || !item->isSelected() || !m_data || !m_data->connected()) return;
    const QString table = item->text();
    guarded([&] {
        T_Dbed->setTableName(table);
        const QStringList key = m_data->Conn1.primaryKey(table);
        // A table with a key of one column is identified by it; any other by its record key.
        T_Dbed->setKey(key.size() == 1 ? key.first() : QString());
        T_Dbed->open();
        L_Table->setText(table);
    });
}

void TFDBEd::T_DbedAfterPost(Dataset& dataset) {
    // The grid shows what the database now holds, values filled in by the server included.
    dataset.refresh();
}

void TFDBEd::RzToolButton1Click() {
    // With no script window set, nothing runs, but the list is still rebuilt.
    if (m_script) dialogs().runModal(m_script);
    FormActivate();
}

void TFDBEd::RzToolbarButton1Click() {
    if (!m_data) return;
    // The open table is closed first, so it is not left bound to the connection being replaced.
    closeTable();
    try {
        m_data->connectDatabase(m_settings);
    } catch (const WrongPassword& e) {
        dialogs().plain(QString::fromUtf8(e.what()));
        if (endProgram) endProgram();
        return;
    } catch (const std::exception& e) {
        dialogs().failure(QString::fromUtf8(e.what()));
    }
    FormActivate();
}

bool TFDBEd::confirmDelete(const QString& text) {
    // Cancel is the default button, so pressing Enter on the box keeps the record.
    return dialogs().message({text,
                              QStringLiteral("Подтверждение"),
                              MessageIcon::Question,
                              {MessageButton::Ok, MessageButton::Cancel},
                              MessageButton::Cancel}) == MessageButton::Ok;
}

bool TFDBEd::eventFilter(QObject* watched, QEvent* event) {
    // Only Ctrl+Delete in the grid view is handled here; everything else goes on to the normal
    // handling.
    if (watched == RzDBGrid1->view() && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Delete && key->modifiers() == Qt::ControlModifier) {
            if (T_Dbed->isActive() && T_Dbed->recordCount() > 0 && confirmDelete("Удалить запись?"))
                guarded([this] { T_Dbed->remove(); });
            // The key is consumed even when nothing is deleted, so the view never handles
            // Ctrl+Delete itself.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
