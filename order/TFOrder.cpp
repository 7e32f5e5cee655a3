/*
 * Builds the order editor dialog and carries out its commands on the data module's order and door
 * datasets. The constructor lays out the model picture, five tab pages, the door grid with its
 * context menu and the bottom bar, and ties every button and menu item to a handler run through
 * guarded. When saving, the order row is posted before the door; when discarding, the door is
 * cancelled before the order. Esc and the "Закрыть" button discard at once, while the title-bar
 * close box goes through FormHide, which asks whether to save.
 */
#include "order/TFOrder.h"

#include "data/TFData.h"
#include "order/DoorOptions.h"
#include "order/DoorPricing.h"
#include "platform/Dialogs.h"
#include "platform/WindowPlacement.h"
#include "widgets/DBComboBox.h"
#include "widgets/DBDateEdit.h"
#include "widgets/DBGrid.h"
#include "widgets/DBImage.h"
#include "widgets/DBLookupCombo.h"
#include "widgets/DBNumEdit.h"
#include "widgets/DBText.h"
#include "widgets/FormLabels.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int DesignedWidth = 980;
constexpr int DesignedHeight = 600;

const QString SavedText = QStringLiteral("Записано");
const QString PricedText = QStringLiteral("Расчет выполнен");
const QString SaveQuestion = QStringLiteral("Сохранить изменения?");
const QString DeleteDoorQuestion = QStringLiteral("Удалить дверь?");

// A message box with an empty title and an OK button.
void inform(const QString& text, MessageIcon icon) {
    dialogs().message({text, QString(), icon});
}

} // namespace

// m_data is dereferenced by every handler and the controls are bound to its data sources, so the
// data module must outlive the dialog.
TFOrder::TFOrder(TFData* data, QWidget* parent) : QDialog(parent), m_data(data) {
    setObjectName("FOrder");
    setWindowTitle("Заказ");
    // Tooltips are shown even while the dialog is not the active window.
    setAttribute(Qt::WA_AlwaysShowToolTips);

    auto* top = new QHBoxLayout;
    // Bound to the door source, the picture follows the current door; B_ZakClick fills PICT from
    // the chosen model.
    DB_Img1 = new DBImage("DB_Img1", m_data->DS_Doors, "PICT");
    DB_Img1->setFixedSize(170, 290);
    DB_Img1->setAccessibleName("Рисунок модели");
    top->addWidget(DB_Img1, 0, Qt::AlignTop);

    Pg1 = new QTabWidget;
    Pg1->setObjectName("Pg1");
    Pg1->addTab(buildInformationPage(), " Информация ");
    Pg1->addTab(buildParametersPage(), " Параметры ");
    Pg1->addTab(buildHardwarePage(), " Фурнитура ");
    Pg1->addTab(buildFinishingPage(), "Отделка");
    Pg1->addTab(buildServicesPage(), " Услуги ");
    top->addWidget(Pg1, 1);

    buildGrid();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addLayout(top);
    layout->addWidget(Grid1, 1);
    layout->addWidget(buildBottomBar());

    // B_Zak and B_FurnGet are created by the page builders above, so they can only be connected
    // after the pages exist.
    connect(B_Zak, &QToolButton::clicked, this, [this] { guarded([this] { B_ZakClick(); }); });
    connect(B_FurnGet, &QToolButton::clicked, this,
            [this] { guarded([this] { B_FurnGetClick(); }); });
    // DoorOptions attaches to controls built above, so it must be created after every page.
    new DoorOptions(this); // the amounts filled as the operator picks and types

    // The width is fixed; the height only grows, the extra going to the door list.
    const QSize designed(DesignedWidth, qMax(sizeHint().height(), DesignedHeight));
    setFixedWidth(designed.width());
    setMinimumHeight(designed.height());
    resize(designed);
}

void TFOrder::buildGrid() {
    Grid1 = new DBGrid;
    Grid1->setObjectName("Grid1");
    Grid1->setToolTip("Список дверей");
    Grid1->view()->setAccessibleName("Список дверей");
    Grid1->setDataSource(m_data->DS_Doors);
    Grid1->setColumns({{"MODEL", "Модель", 150},
                       {"ROOM", "Комната", 90},
                       {"DH", "Высота", 55},
                       {"DW", "Ширина", 55},
                       {"DS", "Площадь", 60},
                       {"SUM1", "Сум. базов.", 75},
                       {"SUMD", "Сум.допол.", 75},
                       {"SUM2", "Сум. фурн.", 75},
                       {"SUM3", "Сум. услуг.", 75},
                       {"SUM_ITOG", "Итого", 85}});
    // The filter catches Ctrl+Del on the grid; see eventFilter.
    Grid1->view()->installEventFilter(this);

    PopDoor1 = new QMenu(this);
    PopDoor1->setObjectName("PopDoor1");
    // The three menu items run the same handlers as the bottom bar's first three buttons.
    N1 = PopDoor1->addAction("Добавить дверь", this,
                             [this] { guarded([this] { B_Add_DoorClick(); }); });
    N1->setObjectName("N1");
    N2 = PopDoor1->addAction("Удалить дверь", this,
                             [this] { guarded([this] { B_Del_DoorClick(); }); });
    N2->setObjectName("N2");
    N3 =
        PopDoor1->addAction("Расчитать сумму", this, [this] { guarded([this] { B_RasClick(); }); });
    N3->setObjectName("N3");
    Grid1->view()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Grid1->view(), &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        // The request gives a position in viewport coordinates, so it is mapped from the viewport,
        // not from the view.
        PopDoor1->popup(Grid1->view()->viewport()->mapToGlobal(at));
    });
}

QWidget* TFOrder::buildBottomBar() {
    auto* bar = new QWidget;
    bar->setObjectName("P_Bottom");
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 2, 0, 2);
    auto button = [&](QPushButton*& b, const char* name, const QString& caption,
                      const QString& hint, void (TFOrder::*handler)()) {
        b = new QPushButton(caption);
        b->setObjectName(name);
        // With auto-default off, pressing Enter in an edit does not press whichever button last
        // had focus.
        b->setAutoDefault(false);
        if (!hint.isEmpty()) b->setToolTip(hint);
        nameByCaption(b);
        connect(b, &QPushButton::clicked, this,
                [this, handler] { guarded([&] { (this->*handler)(); }); });
        return b;
    };
    row->addWidget(
        button(B_Add_Door, "B_Add_Door", "Добавить дверь", {}, &TFOrder::B_Add_DoorClick));
    row->addWidget(
        button(B_Del_Door, "B_Del_Door", "Удалить дверь", {}, &TFOrder::B_Del_DoorClick));
    row->addWidget(button(B_Ras, "B_Ras", "Расчитать сумму", {}, &TFOrder::B_RasClick));

    RzToolButton1 = new QToolButton;
    RzToolButton1->setObjectName("RzToolButton1");
    RzToolButton1->setIcon(QIcon(":/assets/print.png"));
    RzToolButton1->setToolTip("Печать");
    RzToolButton1->setAccessibleName("Печать");
    RzToolButton1->setPopupMode(QToolButton::InstantPopup);
    RzToolButton1->setEnabled(false); // until the print menu is given
    row->addWidget(RzToolButton1);
    row->addStretch(1);

    // Shows ORDERS.SUMMA, the total that DoorPricing::rollUp writes when the sum is computed.
    RzDBStatusPane18 = new DBText("RzDBStatusPane18", m_data->DS_Order, "SUMMA");
    RzDBStatusPane18->setToolTip("Сумма заказа включая доставку");
    RzDBStatusPane18->setMinimumWidth(110);
    row->addWidget(makeLabel("Всего по заказу", RzDBStatusPane18, bar));
    row->addWidget(RzDBStatusPane18);
    row->addSpacing(12);
    row->addWidget(
        button(B_Post, "B_Post", "Записать", "Записать изменения", &TFOrder::B_PostClick));
    button(B_Cancel, "B_Cancel", "Закрыть", "Отмена изменений", &TFOrder::B_CancelClick);
    row->addWidget(B_Cancel);
    return bar;
}

void TFOrder::setSettingsStore(SettingsStore& store) {
    WindowPlacement::attach(this, store, "Order", true);
}

void TFOrder::setPrintMenu(QMenu* menu) {
    RzToolButton1->setMenu(menu);
    // Passing nullptr removes the menu and disables the button again.
    RzToolButton1->setEnabled(menu != nullptr);
}

// ---------------------------------------------------------------- flows

void TFOrder::openDoorForEditing() {
    Dataset* doors = m_data->T_Doors;
    // A door already in edit or insert state is left as it is, with nothing posted or reread.
    if (doors->isEditing()) return;
    // A door started on an order that is not stored yet would have no order to belong to.
    if (doors->recordCount() == 0 && m_data->T_Order->state() == DatasetState::Insert)
        m_data->T_Order->post();
    doors->edit(); // starts a new door when the order has none
}

void TFOrder::postRows() {
    // The order goes first, so that a door of a new order finds its order stored.
    if (m_data->T_Order->isEditing()) m_data->T_Order->post();
    if (m_data->T_Doors->isEditing()) m_data->T_Doors->post();
}

void TFOrder::B_Add_DoorClick() {
    // A new order is stored first, so that the appended door takes its key.
    if (m_data->T_Order->state() == DatasetState::Insert) m_data->T_Order->post();
    Dataset* doors = m_data->T_Doors;
    doors->append();
    // Posting stores the empty door at once; edit then reopens it, because the door option
    // reactions write only into a row being edited.
    doors->post();
    doors->edit();
}

void TFOrder::B_Del_DoorClick() {
    Dataset* doors = m_data->T_Doors;
    if (doors->recordCount() == 0) return;
    // Any answer but Yes leaves the door in place.
    if (dialogs().confirm(DeleteDoorQuestion) != MessageButton::Yes) return;
    doors->remove();
}

void TFOrder::B_ZakClick() {
    // With no selection window set, or with the window closed without acceptance, nothing changes.
    if (!m_modelSelection || dialogs().runModal(m_modelSelection) != QDialog::Accepted) return;
    // Only a MODELS row whose LEVELS is 2 is taken; on an empty model list or any other level the
    // door is untouched.
    if (m_data->T_Model->recordCount() == 0 || m_data->T_ModelLEVELS->asInteger() != 2) return;
    // The four fields are written into a door in edit state; on an order without doors this starts
    // a new door.
    openDoorForEditing();
    const Dataset* model = m_data->T_Model;
    Dataset* doors = m_data->T_Doors;
    doors->fieldByName("MODEL")->setValue(model->fieldByName("NAME")->value());
    doors->fieldByName("MATERIAL")->setValue(model->fieldByName("MATERIAL")->value());
    doors->fieldByName("PRICE")->setValue(model->fieldByName("PRICE")->value());
    doors->fieldByName("PICT")->setValue(model->fieldByName("PICT")->value());
}

void TFOrder::B_RasClick() {
    // The focus leaving an edit hands the value being typed to its field.
    Grid1->view()->setFocus();
    // Every door is posted and the order's SUMMA is set, which the bottom bar's status pane shows.
    DoorPricing::rollUp(*m_data);
    inform(PricedText, MessageIcon::None);
}

void TFOrder::B_FurnGetClick() {
    // The memo is cleared first, so it lists only this run's three lines.
    M_Otd->clear();
    openDoorForEditing();
    // Needs the door in edit or insert state, which the line above provides. Example: DH 2000, DW
    // 800 and a nonzero leaf price give a leaf area of 2000·800·2 + 2800·80 = 3424000 mm², listed
    // as 3.424.
    const DoorPricing::FinishingAreas areas = DoorPricing::applyFinishingArea(*m_data);
    for (const QString& line : DoorPricing::finishingLines(areas))
        M_Otd->appendPlainText(line);
}

void TFOrder::B_PostClick() {
    postRows();
    inform(SavedText, MessageIcon::Information);
    m_data->NewOrderPending = false;
}

void TFOrder::B_CancelClick() {
    Dataset* order = m_data->T_Order;
    Dataset* doors = m_data->T_Doors;
    // The door goes first: cancelling a new order moves the order list, and a door still
    // being edited would be posted by that move.
    if (doors->isEditing()) doors->cancel();
    if (order->isEditing()) order->cancel();
    order->refreshRecord();
    doors->refreshRecord();
    m_data->NewOrderPending = false;
    // Hiding reaches FormHide, which finds the order no longer being edited and asks nothing.
    QDialog::reject();
}

void TFOrder::reject() {
    if (m_closeBox) {
        QDialog::reject(); // FormHide asks what to do with the changes
        return;
    }
    const bool done = guarded([this] { B_CancelClick(); });
    // When guarded returns false and the window is still shown, the dialog is hidden anyway.
    if (!done && isVisible()) QDialog::reject();
}

// ---------------------------------------------------------------- showing and hiding

void TFOrder::FormShow() {
    // Each show opens on the first page with the focus on the order number.
    Pg1->setCurrentIndex(0);
    E_Num->setFocus();
}

void TFOrder::FormHide() {
    Dataset* order = m_data->T_Order;
    Dataset* doors = m_data->T_Doors;
    // An order no longer being edited, as after B_CancelClick, leaves nothing to ask about.
    if (!order->isEditing()) return;
    if (dialogs().confirm(SaveQuestion) == MessageButton::Yes) {
        postRows();
    } else {
        // No, or any other answer, discards the door and then the order, in the same order as
        // B_CancelClick.
        if (doors->isEditing()) doors->cancel();
        if (order->isEditing()) order->cancel();
    }
}

void TFOrder::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Spontaneous show and hide events come from the window system, for example when the window is
    // minimized or restored, so they neither reset the page nor ask about saving.
    if (!event->spontaneous()) FormShow();
}

void TFOrder::hideEvent(QHideEvent* event) {
    QDialog::hideEvent(event);
    if (!event->spontaneous()) guarded([this] { FormHide(); });
}

void TFOrder::closeEvent(QCloseEvent* event) {
    // QDialog::closeEvent calls reject(), and the flag is set only for that call, so reject() can
    // tell the close box apart from Esc and the "Закрыть" button.
    m_closeBox = true;
    QDialog::closeEvent(event);
    m_closeBox = false;
}

bool TFOrder::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        // The grid's own deletion (Ctrl+Del) is the door deletion with its question.
        const auto* key = static_cast<QKeyEvent*>(event);
        // The modifiers must be exactly Ctrl, so Ctrl+Shift+Del is not caught.
        if (watched == Grid1->view() && key->key() == Qt::Key_Delete &&
            key->modifiers() == Qt::ControlModifier) {
            guarded([this] { B_Del_DoorClick(); });
            // Returning true consumes the key, so the grid never handles it itself.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
