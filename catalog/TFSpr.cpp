/*
 * Edits reference tables: a tab strip with one tab per entry of Tabs, and a grid and navigator
 * that share a single DataSource, which is switched to the dataset of the chosen tab.
 * Tab_SprChange commits an open cell editor before switching; if the commit fails, it puts the
 * strip back on the tab the grid still shows, which m_shownTab remembers. Closing through the
 * button or plain Esc offers to post or cancel a pending row and keeps the window open when that
 * fails.
 */
#include "catalog/TFSpr.h"

#include "data/TFData.h"
#include "platform/Dialogs.h"
#include "platform/WindowPlacement.h"
#include "widgets/DBGrid.h"
#include "widgets/DBNavigator.h"
#include "widgets/FormLabels.h"
#include "widgets/TabStrip.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

struct TabInfo {
    const char* caption;
    // A member pointer, so the table is resolved against this window's own data module
    // (m_data->*dataset in datasetOfTab).
    Dataset* TFData::*dataset;
};

// The order here is the tab order: tab index i shows m_data->*Tabs[i].dataset.
const TabInfo Tabs[TFSpr::TabCount] = {
    {"Шпингалеты", &TFData::T_Latch}, {"Петли", &TFData::T_Hinge},
    {"Замки", &TFData::T_Lock},       {"Стекла", &TFData::T_Glass},
    {"Ручки", &TFData::T_Hand},       {"Уплотнитель", &TFData::T_Sealants},
    {"Отделка", &TFData::T_Furn},     {"Обналичка", &TFData::T_Obnal},
    {"Коробка", &TFData::T_Kor},      {"Установка", &TFData::T_Inst},
    {"Доставка", &TFData::T_Deliv},
};

constexpr int WindowWidth = 450;
constexpr int MinimumHeight = 300;

bool confirmDeleteRecord() {
    MessageRequest request;
    request.text = "Delete selected record?";
    request.caption = "Подтверждение";
    request.icon = MessageIcon::Question;
    // Escape maps to Cancel, so only Ok deletes the row.
    request.buttons = {MessageButton::Ok, MessageButton::Cancel};
    request.escapeButton = MessageButton::Cancel;
    return dialogs().message(request) == MessageButton::Ok;
}

} // namespace

TFSpr::TFSpr(SettingsStore& store, TFData* data, QWidget* parent) : QDialog(parent), m_data(data) {
    setObjectName("FSpr");
    setWindowTitle("Справочники");

    // The data source starts on T_Latch, the first tab's dataset, so the grid has data before the
    // first showing.
    DS_Furn = new DataSource(data->T_Latch, this);
    DS_Furn->setObjectName("DS_Furn");

    Tab_Spr = new TabStrip(this);
    Tab_Spr->setObjectName("Tab_Spr");
    for (const TabInfo& tab : Tabs)
        Tab_Spr->addTab(QString::fromUtf8(tab.caption));

    RzDBGrid1 = new DBGrid(this);
    RzDBGrid1->setObjectName("RzDBGrid1");
    RzDBGrid1->setToolTip("Список");
    RzDBGrid1->setAccessibleName("Список");
    RzDBGrid1->setReadOnly(false);
    RzDBGrid1->setDataSource(DS_Furn);

    RzDBNavigator1 = new DBNavigator({DBNavigator::First, DBNavigator::Last, DBNavigator::Insert,
                                      DBNavigator::Delete, DBNavigator::Edit, DBNavigator::Post,
                                      DBNavigator::Cancel, DBNavigator::Refresh},
                                     this);
    RzDBNavigator1->setObjectName("RzDBNavigator1");
    RzDBNavigator1->setDataSource(DS_Furn);
    RzDBNavigator1->confirmDelete = confirmDeleteRecord;

    RzBitBtn2 = new QPushButton("Закрыть", this);
    RzBitBtn2->setObjectName("RzBitBtn2");
    RzBitBtn2->setToolTip("Закрыть справочник");
    RzBitBtn2->setAutoDefault(false);
    nameByCaption(RzBitBtn2);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(RzDBNavigator1);
    bottom->addStretch(1);
    bottom->addWidget(RzBitBtn2);
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(4);
    layout->addWidget(Tab_Spr);
    layout->addWidget(RzDBGrid1, 1);
    layout->addLayout(bottom);

    // Only the height can be resized, down to MinimumHeight.
    setFixedWidth(WindowWidth);
    setMinimumHeight(MinimumHeight);
    resize(WindowWidth, 400);

    connect(Tab_Spr, &TabStrip::currentChanged, this, &TFSpr::Tab_SprChange);
    connect(RzBitBtn2, &QPushButton::clicked, this, &TFSpr::RzBitBtn2Click);
    WindowPlacement::attach(this, store, "Furn", true);
}

Dataset* TFSpr::datasetOfTab(int index) const {
    // An out-of-range index, such as -1, gives null, which Tab_SprChange treats as a no-op.
    return index >= 0 && index < TabCount ? m_data->*Tabs[index].dataset : nullptr;
}

void TFSpr::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Every showing goes through FormShow, which returns the window to the first tab.
    FormShow();
}

void TFSpr::FormShow() {
    Tab_SprChange(0);
}

// A row being edited in the list shown so far stays pending there. Only the text typed into an
// open cell goes into its field first; when the field refuses it, that list stays shown.
void TFSpr::Tab_SprChange(int index) {
    Dataset* dataset = datasetOfTab(index);
    if (!dataset) return;
    // setCurrentIndex below would emit currentChanged again and re-enter this method; the blocker
    // prevents that.
    const QSignalBlocker quiet(Tab_Spr);
    // For example, on tab 2 with a value the field refuses and tab 5 clicked, the commit fails,
    // the strip goes back to 2, and m_shownTab stays 2.
    if (!RzDBGrid1->commitEditor()) {
        Tab_Spr->setCurrentIndex(m_shownTab);
        return;
    }
    m_shownTab = index;
    Tab_Spr->setCurrentIndex(index);
    // The dataset is rebound only when it differs, so choosing the tab already shown, as FormShow
    // does on tab 0 while T_Latch is bound, changes nothing.
    if (DS_Furn->dataset() != dataset) DS_Furn->setDataset(dataset);
}

// A row the database refuses stays in edit, and the window stays open with it.
void TFSpr::RzBitBtn2Click() {
    Dataset* dataset = DS_Furn->dataset();
    if (dataset && dataset->isEditing()) {
        // Yes posts the row and No cancels it; any other answer returns and keeps the window open,
        // and so does a post or cancel that guarded reports as failed.
        switch (dialogs().confirm("Сохранить изменения?")) {
        case MessageButton::Yes:
            if (!guarded([dataset] { dataset->post(); })) return;
            break;
        case MessageButton::No:
            if (!guarded([dataset] { dataset->cancel(); })) return;
            break;
        default:
            return;
        }
    }
    done(QDialog::Accepted);
}

// Esc is "Закрыть"; closing by the title bar asks nothing and leaves a pending row as it is.
void TFSpr::keyPressEvent(QKeyEvent* event) {
    // Only a plain Esc is taken here, before QDialog's own Esc handling, which would reject
    // without asking; Esc with modifiers goes to QDialog.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        RzBitBtn2Click();
        return;
    }
    QDialog::keyPressEvent(event);
}
