// The main window over the demo orders: filters, date range, add/change/delete flows, sorting,
// the search bar, the tree and the status colours.

#include "app/SFDates.h"
#include "app/Startup.h"
#include "app/TFMain.h"
#include "data/TFData.h"
#include "platform/ScriptedDialogs.h"
#include "platform/SettingsStore.h"
#include "tests/support/TestDatabase.h"

#include <QDateEdit>
#include <QDesktopServices>
#include <QFile>
#include <QMenuBar>
#include <QUrl>
#include <QHeaderView>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace {

// Collects the URLs that QDesktopServices passes on once this object is registered as the handler
// for the file scheme. The help test can then see what would be opened without anything being
// launched.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    // Holds every URL passed to open, in call order. An empty list means nothing was opened.
    QList<QUrl> opened;
public slots:
    // QDesktopServices::setUrlHandler calls this slot by its name "open". It must therefore stay a
    // slot with exactly that name and one QUrl parameter.
    void open(const QUrl& url) { opened << url; }
};

// Starts the whole program over a fresh test database and keeps the main window and its data
// module, so each test drives the real window and checks the rows behind it.
class TFMainTest : public testing::Test {
protected:
    // Stores the test database path in the settings file before Startup reads that file, so the
    // program opens this database. If run() returns false, SetUp fails and the test body never
    // runs.
    void SetUp() override {
        SettingsStore store(db.dir() + "/settings.ini");
        store.writeString("BASE", "DATABASE", db.path());
        startup = std::make_unique<Startup>(StartupOptions{db.dir() + "/settings.ini", db.dir(), db.dir()});
        ASSERT_TRUE(startup->run());
        main = startup->mainWindow();
        data = startup->data();
        main->show();
        // Lets the event loop handle the show, so focus and geometry are settled before a test
        // checks them.
        QTest::qWait(20);
        // Drops the messages and answers recorded during startup. After this, messageTexts holds
        // only what the test itself caused.
        dialogs.clear();
    }

    // Returns the order list to browse mode and queues a Yes for any question that closing may
    // ask. Without that answer, close could stop on a dialog that no script answers.
    void TearDown() override {
        if (data) data->T_Order->checkBrowseMode();
        dialogs.answerMessage(MessageButton::Yes);
        main->close();
    }

    // Counts ORDERS directly in the database, bypassing the list. The default "1=1" counts every
    // row. Any other text is pasted into the WHERE clause as it stands, e.g. "STATUS=10" counts
    // only those rows.
    int orderCount(const QString& where = "1=1") {
        return data->Conn1.query("SELECT COUNT(*) FROM ORDERS WHERE " + where).value(0).value(0).toInt();
    }

    // Every order the list holds passes the predicate.
    template <typename P> bool allRows(P predicate) {
        // fetchAll runs before recordCount is read, so the loop covers the whole list. On an empty
        // list the loop never runs and the result is true.
        data->T_Order->fetchAll();
        for (int r = 0; r < data->T_Order->recordCount(); ++r)
            if (!predicate(r)) return false;
        return true;
    }

    void key(QWidget* w, Qt::Key k) { QTest::keyClick(w, k); }

    TestDatabase db{true};
    ScriptedDialogs dialogs{true};
    std::unique_ptr<Startup> startup;
    TFMain* main = nullptr;
    TFData* data = nullptr;
};

// Checks the title, the six column captions in order, the width of column 3 (the customer column)
// and where the focus lands. The list's row count must match a direct COUNT(*).
TEST_F(TFMainTest, ListShowsAllOrdersWithTheirColumns) {
    EXPECT_EQ(main->windowTitle(), "Вантор");
    EXPECT_EQ(data->T_Order->recordCount(), orderCount());
    const QAbstractItemModel* model = main->Grd1->view()->model();
    QStringList titles;
    for (int c = 0; c < model->columnCount(); ++c) titles << model->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(titles, (QStringList{"Статус", "Дата", "Номер", "Заказчик", "Адрес", "Сумма"}));
    EXPECT_EQ(main->Grd1->view()->columnWidth(3), 150);
    EXPECT_EQ(main->focusWidget(), main->Grd1->view()) << "the first showing gives the grid the focus";
}

// Each status item replaces the list condition instead of adding to it. For example, after
// "STATUS=0" the next item leaves "STATUS=10" alone. N_SAll clears the condition to an empty
// string.
TEST_F(TFMainTest, StatusFiltersReplaceTheListCondition) {
    const struct {
        QAction* item;
        QString condition;
        int status;
    } cases[] = {{main->N_SNew, "STATUS=0", 0}, {main->N_SWork, "STATUS=10", 10}, {main->N_SClose, "STATUS=20", 20}};
    // This is the STATUS column's position within the row values that rowValue reads. It is used
    // to check every listed row against the filter.
    const int statusIndex = data->T_OrderSTATUS->index();
    for (const auto& c : cases) {
        c.item->trigger();
        EXPECT_EQ(data->T_Order->listCondition(), c.condition);
        EXPECT_EQ(data->T_Order->recordCount(), orderCount(c.condition));
        EXPECT_TRUE(allRows([&](int r) { return data->T_Order->rowValue(r, statusIndex).toInt() == c.status; }));
    }
    main->N_SAll->trigger();
    EXPECT_EQ(data->T_Order->listCondition(), "");
    EXPECT_EQ(data->T_Order->recordCount(), orderCount());
}

TEST_F(TFMainTest, DateRangeDialog) {
    // One month back from 31 March would be 31 February, which does not exist, so the proposed
    // start falls on 28 February.
    SFDates march(QDate(2026, 3, 31));
    EXPECT_EQ(march.E_D1->date(), QDate(2026, 2, 28)) << "a shorter month gives its last day";
    EXPECT_EQ(march.E_D2->date(), QDate(2026, 3, 31));
    // The generated condition puts the end date first and the start date second, each cast to
    // DATE.
    EXPECT_EQ(SFDates::condition(QDate(2026, 3, 1), QDate(2026, 3, 31)),
              "DATES<=CAST('2026-03-31' AS DATE) AND DATES>=CAST('2026-03-01' AS DATE)");

    // "Новые", then a range of one day: all orders of that day, whatever their status.
    const QDate day = data->Conn1.query("SELECT MIN(DATES) FROM ORDERS").value(0).value(0).toDate();
    // Starting from the "new" filter shows that a date range replaces a status filter: the one-day
    // range lists orders of every status.
    main->N_SNew->trigger();
    // The scripted modal sets both dates to the earliest order day and presses B_Post. It then
    // returns the dialog's own result as the modal result.
    dialogs.answerModal([&](QDialog* w) {
        w->findChild<QDateEdit*>("E_D1")->setDate(day);
        w->findChild<QDateEdit*>("E_D2")->setDate(day);
        QTest::mouseClick(w->findChild<QPushButton*>("B_Post"), Qt::LeftButton);
        return w->result();
    });
    main->BDiap->click();
    EXPECT_EQ(data->T_Order->listCondition(), SFDates::condition(day, day));
    EXPECT_EQ(data->T_Order->recordCount(), orderCount(SFDates::condition(day, day)));
    // The earliest order day has at least one order by construction. A zero count here would mean
    // the range was applied wrongly.
    EXPECT_GT(data->T_Order->recordCount(), 0);

    // An inverted range: the error box, the dialog closes, the list stays.
    bool closed = false;
    // Moving the start one day past the unchanged end gives an inverted range.
    dialogs.answerModal([&](QDialog* w) {
        w->findChild<QDateEdit*>("E_D1")->setDate(day.addDays(1));
        QTest::mouseClick(w->findChild<QPushButton*>("B_Post"), Qt::LeftButton);
        closed = !w->isVisible() || w->result() == QDialog::Rejected;
        return w->result();
    });
    // N25 opens the same range dialog that BDiap opens.
    main->N25->trigger();
    EXPECT_TRUE(closed);
    EXPECT_EQ(dialogs.messageTexts(), QStringList{"Неверный диапазон"});
    EXPECT_EQ(dialogs.messages()[0].request.caption, "Ошибка");
    EXPECT_EQ(dialogs.messages()[0].request.icon, MessageIcon::Error);
    // The one-day condition set earlier must survive the rejected range.
    EXPECT_EQ(data->T_Order->listCondition(), SFDates::condition(day, day));
}

// Three routes are tested. The Delete key on the grid asks first, and No keeps every order.
// B_Del_Sm with Yes removes the current order together with its DOORS rows.
TEST_F(TFMainTest, DeleteAsksAndNoKeepsTheOrder) {
    const int before = orderCount();
    dialogs.answerMessage(MessageButton::No);
    key(main->Grd1->view(), Qt::Key_Delete);
    EXPECT_EQ(dialogs.messageTexts(), QStringList{"Удалить заказ?"});
    EXPECT_EQ(orderCount(), before);

    // The current order's id is read before deleting, so its absence can be checked afterwards.
    const int id = data->T_OrderID_ORDER->asInteger();
    dialogs.answerMessage(MessageButton::Yes);
    main->B_Del_Sm->click();
    EXPECT_EQ(orderCount(), before - 1);
    EXPECT_EQ(orderCount(QString("ID_ORDER = %1").arg(id)), 0);
    EXPECT_EQ(data->Conn1.query("SELECT COUNT(*) FROM DOORS WHERE ID_ORDER = ?", {id}).value(0).value(0).toInt(), 0);
}

TEST_F(TFMainTest, DeleteOnAnEmptyListAsksNothing) {
    // No order has STATUS 99 (the next line asserts this), so the list is empty. N5 must then show
    // no confirmation at all.
    main->setStatusCondition("STATUS=99");
    ASSERT_EQ(data->T_Order->recordCount(), 0);
    main->N5->trigger();
    EXPECT_TRUE(dialogs.messages().isEmpty());
}

TEST_F(TFMainTest, AddOpensTheEditorAndCancelsAnUnpostedOrder) {
    const int before = orderCount();
    // The configured order counter is read before anything is added.
    const int counter = data->T_CfgNUMBERS->asInteger();
    int proposed = 0;
    dialogs.answerModal([&](QDialog* w) {
        EXPECT_EQ(w->objectName(), "FOrder");
        EXPECT_EQ(data->T_Order->state(), DatasetState::Insert);
        // The editor opens on an inserted row that already holds the next number, counter + 1.
        proposed = data->T_OrderNUMBERS->asInteger();
        return int(QDialog::Rejected);
    });
    // The editor, closed with its order unsaved, asks whether to keep it.
    dialogs.answerMessage(MessageButton::No);
    key(main->Grd1->view(), Qt::Key_Insert);
    EXPECT_EQ(dialogs.messageTexts(), QStringList{"Сохранить изменения?"});
    EXPECT_EQ(proposed, counter + 1);
    EXPECT_EQ(data->T_Order->state(), DatasetState::Browse);
    EXPECT_FALSE(data->NewOrderPending);
    EXPECT_EQ(orderCount(), before);

    // An order the editor posted stays, whatever its result.
    dialogs.answerModal([&](QDialog*) {
        data->T_OrderCUSTOM_NAME->setValue("Клиент");
        data->T_Order->post();
        return int(QDialog::Rejected);
    });
    main->B_Ins_Sm->click();
    EXPECT_EQ(orderCount(), before + 1);
    // Only one number was used. The cancelled order did not take one, and the posted order did.
    EXPECT_EQ(data->T_CfgNUMBERS->asInteger(), counter + 1);
}

TEST_F(TFMainTest, ChangeEditsTheCurrentOrderOrStartsOneOnAnEmptyList) {
    // Return on the grid must open the editor on this same order, in Edit state.
    const int id = data->T_OrderID_ORDER->asInteger();
    DatasetState seen = DatasetState::Browse;
    bool pending = false;
    dialogs.answerModal([&](QDialog*) {
        seen = data->T_Order->state();
        EXPECT_EQ(data->T_OrderID_ORDER->asInteger(), id);
        return int(QDialog::Accepted);
    });
    dialogs.answerMessage(MessageButton::No); // the editor's "Сохранить изменения?"
    key(main->Grd1->view(), Qt::Key_Return);
    EXPECT_EQ(seen, DatasetState::Edit);
    // Cancel returns the dataset to browse, so the empty-list part starts from the list and not
    // from a pending edit.
    data->T_Order->cancel();

    // An empty list turns the change command into a new order, which is marked pending while the
    // editor is open.
    main->setStatusCondition("STATUS=99");
    dialogs.answerModal([&](QDialog*) {
        seen = data->T_Order->state();
        pending = data->NewOrderPending;
        return int(QDialog::Rejected);
    });
    dialogs.answerMessage(MessageButton::No);
    main->B_Ed_Sm->click();
    EXPECT_EQ(seen, DatasetState::Insert);
    EXPECT_TRUE(pending);
    // The insert started by the change command is cancelled, so TearDown finds the list in browse
    // mode.
    data->T_Order->cancel();
}

TEST_F(TFMainTest, TitleClickSortsAndASecondClickReverses) {
    QHeaderView* header = main->Grd1->view()->horizontalHeader();
    const int numbers = data->T_OrderNUMBERS->index();
    auto ordered = [&](bool ascending) {
        return allRows([&](int r) {
            if (r == 0) return true;
            const int a = data->T_Order->rowValue(r - 1, numbers).toInt();
            const int b = data->T_Order->rowValue(r, numbers).toInt();
            return ascending ? a <= b : a >= b;
        });
    };
    const int column = 2;   // "Номер"
    // A click 5 pixels into the section of column 2 sorts by that column. The same click again
    // must reverse the order.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(header->sectionViewportPosition(column) + 5, 5));
    EXPECT_TRUE(ordered(true));
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(header->sectionViewportPosition(column) + 5, 5));
    EXPECT_TRUE(ordered(false));
    // After a descending sort, the ascending check must fail. That only happens when the numbers
    // differ, so a list of equal numbers, which would pass both checks, cannot hide a missing
    // sort.
    EXPECT_FALSE(ordered(true));
}

TEST_F(TFMainTest, SearchBarFollowsTheTag) {
    // bFindTag is 0 while the search bar is hidden and 1 while it is shown.
    EXPECT_EQ(main->bFindTag(), 0);
    main->BFind->click();
    EXPECT_EQ(main->bFindTag(), 1);
    EXPECT_TRUE(main->Grd1->isSearchBarVisible());
    // The customer name of the last row is the search target, so a successful search has to move
    // the current record.
    const QString name = data->T_Order->rowValue(data->T_Order->recordCount() - 1, data->T_OrderCUSTOM_NAME->index()).toString();
    // The current cell is put in column 3, the customer column, on the first row before searching.
    main->Grd1->view()->setCurrentIndex(main->Grd1->view()->model()->index(0, 3));
    EXPECT_TRUE(main->Grd1->findText(name.left(5), false));
    // The search must land the order dataset on a record whose customer name starts with the same
    // five characters.
    EXPECT_EQ(data->T_OrderCUSTOM_NAME->asString().left(5), name.left(5));
    // N12 hides the bar again and resets the tag to 0.
    main->N12->trigger();
    EXPECT_EQ(main->bFindTag(), 0);
    EXPECT_FALSE(main->Grd1->isSearchBarVisible());
}

TEST_F(TFMainTest, TreeEnterTogglesTopNodesAndRunsChildren) {
    QTreeWidget* tree = main->Tree1;
    QTreeWidgetItem* orders = tree->topLevelItem(0);
    ASSERT_EQ(orders->text(0), "Заказы");
    tree->setCurrentItem(orders);
    // The starting expansion state is read rather than assumed. Two presses of Return must flip it
    // and then restore it.
    const bool expanded = orders->isExpanded();
    key(tree, Qt::Key_Return);
    EXPECT_NE(orders->isExpanded(), expanded);
    key(tree, Qt::Key_Return);
    EXPECT_EQ(orders->isExpanded(), expanded);
    EXPECT_EQ(data->T_Order->listCondition(), "") << "a top-level node does nothing else";

    orders->setExpanded(true);
    // Child 2 of the first top-level node is bound to N_SWork (checked in the later tree test), so
    // Return on it sets "STATUS=10".
    tree->setCurrentItem(orders->child(2));   // "Рабочие"
    key(tree, Qt::Key_Return);
    EXPECT_EQ(data->T_Order->listCondition(), "STATUS=10");

    // Single-branch expansion: selecting another branch collapses this one.
    tree->setCurrentItem(tree->topLevelItem(3));
    EXPECT_FALSE(orders->isExpanded());
    EXPECT_TRUE(tree->topLevelItem(3)->isExpanded());
}

TEST_F(TFMainTest, StatusColoursAndBlueTextOnTheSelectedRow) {
    // Statuses 0, 10 and 20 each have their own colour. A null status gets the colour of 0. Any
    // other value, such as 5, gives an invalid QColor, which means no status colour.
    EXPECT_EQ(TFMain::statusColor(0), QColor(255, 250, 205));
    EXPECT_EQ(TFMain::statusColor(10), QColor(144, 238, 144));
    EXPECT_EQ(TFMain::statusColor(20), QColor(173, 216, 230));
    EXPECT_EQ(TFMain::statusColor(QVariant()), QColor(255, 250, 205)) << "a null status counts as new";
    EXPECT_FALSE(TFMain::statusColor(5).isValid());

    main->N_SWork->trigger();
    ASSERT_GT(data->T_Order->recordCount(), 1);
    QTableView* view = main->Grd1->view();
    // The view is made large enough that at least the first two rows are painted in the grabbed
    // image.
    view->resize(600, 300);
    // first() makes row 0 the current, selected row, and row 1 serves as the unselected
    // comparison.
    data->T_Order->first();
    QTest::qWait(20);
    const QImage image = view->viewport()->grab().toImage();
    const QRect selected = view->visualRect(view->model()->index(0, 0));
    const QRect other = view->visualRect(view->model()->index(1, 0));
    // The sample point is 2 pixels inside the right edge at mid-height, away from the status text,
    // so only the background colour is read.
    EXPECT_EQ(image.pixelColor(other.right() - 2, other.center().y()), QColor(144, 238, 144));
    EXPECT_EQ(image.pixelColor(selected.right() - 2, selected.center().y()), QColor(144, 238, 144))
        << "the colour shows on the selected row too";
    bool blue = false;
    for (int x = selected.left(); x < selected.right(); ++x)
        for (int y = selected.top(); y < selected.bottom(); ++y) {
            const QColor c = image.pixelColor(x, y);
            // A pixel counts as blue when its blue channel is above 200 and its red and green
            // channels are both below 120. Any such pixel in the selected cell is enough.
            if (c.blue() > 200 && c.red() < 120 && c.green() < 120) blue = true;
        }
    EXPECT_TRUE(blue) << "the selected row's status text is blue";
}

TEST_F(TFMainTest, TreeNodesRunTheirCommandWhateverTheirCaption) {
    QTreeWidget* tree = main->Tree1;
    tree->resize(200, 400);
    QTreeWidgetItem* orders = tree->topLevelItem(0);
    orders->setExpanded(true);
    QTreeWidgetItem* work = orders->child(2);
    // The node is bound to its action through nodeCommand. Renaming its caption before clicking
    // shows the binding does not go through the caption text.
    EXPECT_EQ(main->nodeCommand(work), main->N_SWork);
    work->setText(0, "В работе");
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(work).center());
    EXPECT_EQ(tree->currentItem(), work);
    EXPECT_EQ(data->T_Order->listCondition(), "STATUS=10");

    // A click beside the nodes acts on the node selected.
    main->N_SAll->trigger();
    ASSERT_EQ(data->T_Order->listCondition(), "");
    const QRect last = tree->visualItemRect(tree->topLevelItem(tree->topLevelItemCount() - 1));
    // The point is 40 pixels below the last top-level item. The assertion on itemAt confirms that
    // no node is there.
    const QPoint empty(10, last.bottom() + 40);
    ASSERT_EQ(tree->itemAt(empty), nullptr);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, empty);
    // The renamed node is still current, so the click beside the nodes runs its command again and
    // restores "STATUS=10" after N_SAll cleared it.
    EXPECT_EQ(data->T_Order->listCondition(), "STATUS=10");
}

TEST_F(TFMainTest, HelpIsAHiddenItemThatOpensTheHelpFile) {
    EXPECT_FALSE(main->N_Help->isVisible());
    EXPECT_EQ(main->N_Help->menu(), nullptr) << "an item, not an empty sub-menu";
    EXPECT_TRUE(main->menuBar()->actions().contains(main->N_Help));

    UrlCatcher catcher;
    // Routes QDesktopServices requests for file URLs to catcher.open. The handler is removed again
    // before the opened URLs are compared.
    QDesktopServices::setUrlHandler("file", &catcher, "open");
    main->N_Help->trigger();
    EXPECT_TRUE(catcher.opened.isEmpty()) << "no help file, nothing happens";
    // An empty help file in the database directory is enough. The second trigger must open exactly
    // that file as a local-file URL.
    QFile help(db.dir() + "/kalkon.hlp");
    ASSERT_TRUE(help.open(QIODevice::WriteOnly));
    help.close();
    main->N_Help->trigger();
    QDesktopServices::unsetUrlHandler("file");
    EXPECT_EQ(catcher.opened, QList<QUrl>{QUrl::fromLocalFile(help.fileName())});
}

TEST_F(TFMainTest, PlacementRestoredMaximised) {
    main->setGeometry(100, 120, 700, 500);
    QTest::qWait(20);
    // This is the normal geometry before maximising. It is what the window must return to when
    // un-maximised after a restart.
    const QRect restored = main->geometry();
    main->showMaximized();
    QTest::qWait(20);
    // Answers Yes to any question asked while closing, so the placement is written on close.
    dialogs.answerMessage(MessageButton::Yes);
    main->close();

    SettingsStore store(db.dir() + "/settings.ini");
    // A second window built from the same settings file must read the placement the first one
    // stored: maximised, with the earlier normal geometry.
    TFMain again(store, db.dir());
    again.show();
    QTest::qWait(20);
    EXPECT_TRUE(again.isMaximized());
    EXPECT_EQ(again.normalGeometry(), restored);
    again.setDataModule(nullptr);
}

} // namespace

#include "TFMainTest.moc"
