// The model catalogue and the model selection over the demo catalogue (see TDBTreeViewTest):
// sections Шпонированные (1) and Массив сосны (2), the subsection Остеклённые (3) in the
// first, models 4–13.

#include "app/TFMain.h"
#include "catalog/TDBTreeView.h"
#include "catalog/TFModel.h"
#include "catalog/TFSelModel.h"
#include "catalog/TSF1.h"
#include "data/TFData.h"
#include "platform/ScriptedDialogs.h"
#include "platform/SettingsStore.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TestDatabase.h"
#include "widgets/DBEdit.h"
#include "widgets/DBImage.h"
#include "widgets/DBNumEdit.h"

#include <QAccessible>
#include <QAction>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

// Types text as the operator would, letter by letter (Cyrillic letters included).
void typeText(QWidget* widget, const QString& text) {
    // Each character is sent as a key click carrying only its text, so the widget's own key
    // handling sees it as typed input. Because Key_unknown is used, Cyrillic letters pass through
    // too.
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// Returns an empty string when the object has no accessible interface.
QString accessibleName(QObject* object) {
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(object);
    return face ? face->text(QAccessible::Name) : QString();
}

// Each test connects to a fresh test database, builds the catalogue and the selection window, and
// hands the selection's tree to the catalogue. It then shows the catalogue, so its tree is built
// and the first record is current.
class CatalogTest : public testing::Test {
protected:
    // The demo flag chooses the demo catalogue (true) or an empty one (false); the empty-catalogue
    // fixture passes false.
    explicit CatalogTest(bool demo = true) : db(demo) {}

    void SetUp() override {
        data.connectDatabase({db.path(), QString(), QString()});
        model = std::make_unique<TFModel>(store, &data);
        selection = std::make_unique<TFSelModel>(&data);
        model->setSelectionTree(selection->Tree1);
        model->show();
    }
    void TearDown() override {
        // The catalogue, which was given the selection's tree, is destroyed before the selection
        // that owns that tree.
        model.reset();
        selection.reset();
    }

    // Reads the dataset's current record, not the tree's, so tests can tell when the two differ.
    int currentId() { return data.T_ModelID_MODEL->asInteger(); }
    // Reads straight from the table, bypassing the dataset. It returns an empty list when the id
    // has no row. The columns are indexed as 0 ID_PARENT, 1 LEVELS, 2 NAME, 3 MATERIAL, 4 PRICE.
    QList<QVariant> row(int id) {
        const auto rows = data.Conn1.query(
            "SELECT ID_PARENT, LEVELS, NAME, MATERIAL, PRICE FROM MODELS WHERE ID_MODEL = ?", {id});
        return rows.isEmpty() ? QList<QVariant>() : rows.first();
    }
    int lastId() {
        // Takes the highest id as the one just inserted; on an empty table MAX is NULL and this
        // gives 0.
        return data.Conn1.query("SELECT MAX(ID_MODEL) FROM MODELS").first().value(0).toInt();
    }
    int count() { return data.Conn1.query("SELECT COUNT(*) FROM MODELS").first().value(0).toInt(); }
    QByteArray pictureInDatabase(int id) {
        return data.Conn1.query("SELECT PICT FROM MODELS WHERE ID_MODEL = ?", {id})
            .first()
            .value(0)
            .toByteArray();
    }
    void select(int id) {
        // ASSERT_NE inside a void helper returns only from the helper, so the test itself goes on.
        QTreeWidgetItem* node = model->Tree1->findNode(id);
        ASSERT_NE(node, nullptr);
        model->Tree1->setCurrentItem(node);
    }
    // The "Ввод" prompt answered with a text (OK) or cancelled.
    void answerPrompt(const QString& text, bool ok = true) {
        // Registers the answer for the next modal window and records its title in prompts. It
        // fills E_Value and clicks OK or Cancel; the window's result becomes the modal's return
        // value.
        dialogs.answerModal([this, text, ok](QDialog* window) {
            prompts << window->windowTitle();
            window->findChild<QLineEdit*>("E_Value")->setText(text);
            window->findChild<QPushButton*>(ok ? "B_Ok" : "B_Cancel")->click();
            return window->result();
        });
    }
    // The new model's dialog filled in and confirmed with "Записать" (or closed).
    void answerModel(const QString& name, const QString& material, const QString& price,
                     bool confirm = true) {
        // Checks that the dialog opens blank with price "0.00", then types the price key by key so
        // the numeric edit's input handling runs.
        dialogs.answerModal([=](QDialog* window) {
            auto* sf1 = static_cast<TSF1*>(window);
            EXPECT_EQ(sf1->ESF_Name->text(), "");
            EXPECT_EQ(sf1->ESF_Mater->text(), "");
            EXPECT_EQ(sf1->ESF_Price->text(), "0.00");
            sf1->ESF_Name->setText(name);
            sf1->ESF_Mater->setText(material);
            sf1->ESF_Price->setFocus();
            // Selecting all first makes the typed text replace "0.00" instead of being added to
            // it.
            sf1->ESF_Price->selectAll();
            typeText(sf1->ESF_Price, price);
            if (confirm)
                sf1->RzBitBtn1->click();
            else
                sf1->reject();
            return window->result();
        });
    }

    // The declaration order is the initialisation order, so db exists before data and store read
    // db.dir().
    TestDatabase db;
    TFData data{db.dir()};
    SettingsStore store{db.dir() + "/settings.ini"};
    ScriptedDialogs dialogs{true};
    std::unique_ptr<TFModel> model;
    std::unique_ptr<TFSelModel> selection;
    QStringList prompts;
};

// ---------------------------------------------------------------- adding entries

TEST_F(CatalogTest, AddsSectionsSubsectionsAndModelsByTheLevelsRules) {
    // A section gets parent 0 and level 0, and then becomes current. A subsection goes under the
    // current entry with level 1; a model gets level 2.
    EXPECT_EQ(model->Tree1->currentItem(), model->Tree1->findNode(1))
        << "opens on the first record";

    answerPrompt("Межкомнатные");
    model->N_Add1->trigger();
    const int section = lastId();
    EXPECT_EQ(row(section), QList<QVariant>({0, 0, "Межкомнатные", QVariant(), QVariant()}));
    EXPECT_EQ(currentId(), section) << "the new section is selected";
    EXPECT_EQ(TDBTreeView::nodeID(model->Tree1->currentItem()), section);

    answerPrompt("Глухие");
    model->N_Add2->trigger();
    const int subsection = lastId();
    EXPECT_EQ(row(subsection), QList<QVariant>({section, 1, "Глухие", QVariant(), QVariant()}));

    select(subsection);
    answerPrompt("С фрезеровкой");
    model->N_Add2->trigger();
    const int deeper = lastId();
    // A subsection of a subsection is still level 1; only its parent shows the depth.
    EXPECT_EQ(row(deeper).value(1).toInt(), 1) << "a subsection is level 1 at any depth";
    EXPECT_EQ(model->Tree1->findNode(deeper)->parent(), model->Tree1->findNode(subsection));

    select(deeper);
    answerModel("Гранд", "Шпон дуба", "7450");
    model->N_Add3->trigger();
    const int added = lastId();
    // The typed "7450" is stored as the number 7450.0. The material is stored only for models.
    EXPECT_EQ(row(added), QList<QVariant>({deeper, 2, "Гранд", "Шпон дуба", 7450.0}));
    EXPECT_EQ(model->Tree1->findNode(added)->parent(), model->Tree1->findNode(deeper));
    // The model dialog is answered by answerModel, which records no title, so only the three name
    // prompts appear here.
    EXPECT_EQ(prompts, QStringList({"Ввод", "Ввод", "Ввод"}));

    // On a model both commands do nothing and ask nothing.
    select(added);
    // Counting modals and rows before and after proves that neither command opened a window or
    // inserted a row.
    const qsizetype asked = dialogs.modals().size();
    const int before = count();
    model->N_Add2->trigger();
    model->N_Add3->trigger();
    EXPECT_EQ(dialogs.modals().size(), asked);
    EXPECT_EQ(count(), before);
    EXPECT_TRUE(dialogs.messages().isEmpty());
}

TEST_F(CatalogTest, CancelledPromptsAddNothing) {
    const int before = count();
    answerPrompt("Не нужен", false);
    model->N_Add1->trigger();
    answerModel("Не нужна", "", "1", false);
    model->N_Add3->trigger();
    EXPECT_EQ(count(), before);
    // After both cancels the dataset is back in Browse, so no unposted insert is left open.
    EXPECT_EQ(data.T_Model->state(), DatasetState::Browse);
}

TEST_F(CatalogTest, NewModelDialogRefusesAPriceThatIsNoNumber) {
    // The first click with "12-5" must give one warning and keep the dialog open with that text.
    // The second click with "125" closes it, and the row gets price 125.0.
    dialogs.answerModal([](QDialog* window) {
        auto* sf1 = static_cast<TSF1*>(window);
        sf1->ESF_Price->setText("12-5");
        sf1->RzBitBtn1->click();
        EXPECT_TRUE(sf1->isVisible()) << "stays open with the text";
        EXPECT_EQ(sf1->ESF_Price->text(), "12-5");
        sf1->ESF_Price->setText("125");
        sf1->RzBitBtn1->click();
        return window->result();
    });
    // Record 3 is a subsection, so the model is added under it.
    select(3);
    model->N_Add3->trigger();
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_EQ(dialogs.messages().first().request.icon, MessageIcon::Warning);
    EXPECT_EQ(row(lastId()).value(4).toDouble(), 125.0);
}

// ---------------------------------------------------------------- edit mode and deleting

TEST_F(CatalogTest, EditModeHoldsTheRecordUntilSaved) {
    select(9);
    // Outside edit mode the record's fields are disabled; B_Ch switches to edit mode and its
    // caption becomes "Записать".
    EXPECT_FALSE(model->E_Name->isEnabled());
    model->B_Ch->click();
    EXPECT_EQ(model->B_Ch->text(), "Записать");
    EXPECT_TRUE(model->E_Name->isEnabled());
    EXPECT_TRUE(model->E_Mater->isEnabled());
    EXPECT_TRUE(model->E_Price->isEnabled());

    // In edit mode the tree may move but the dataset record stays 9. The typed name goes to 9,
    // record 5 keeps "Эталон", and saving moves the tree back to 9 with the new text.
    select(5); // the tree moves, the record does not
    EXPECT_EQ(currentId(), 9);
    model->E_Name->setFocus();
    model->E_Name->selectAll();
    typeText(model->E_Name, "Прима-М");

    model->B_Ch->click();
    EXPECT_EQ(model->B_Ch->text(), "Изменить");
    EXPECT_FALSE(model->E_Name->isEnabled());
    EXPECT_EQ(row(9).value(2).toString(), "Прима-М");
    EXPECT_EQ(row(5).value(2).toString(), "Эталон");
    EXPECT_EQ(model->Tree1->currentItem(), model->Tree1->findNode(9));
    EXPECT_EQ(model->Tree1->currentItem()->text(0), "Прима-М");

    // For a section, edit mode enables only the name; material and price stay disabled.
    select(1); // a section: only its name
    model->B_Ch->click();
    EXPECT_TRUE(model->E_Name->isEnabled());
    EXPECT_FALSE(model->E_Mater->isEnabled());
    EXPECT_FALSE(model->E_Price->isEnabled());
}

TEST_F(CatalogTest, DeleteAsksAndRemovesTheEntryAlone) {
    // Answering No keeps all 13 rows. Answering Yes removes only row 2, so 12 remain. Its models
    // stay in the table but have no visible parent, so record 11 has no node and one top-level
    // section is left.
    select(2);
    dialogs.answerMessage(MessageButton::No);
    model->B_Del->click();
    EXPECT_EQ(dialogs.messages().last().request.text, "Удалить строку?");
    EXPECT_EQ(count(), 13);

    dialogs.answerMessage(MessageButton::Yes);
    model->B_Del->click();
    EXPECT_TRUE(row(2).isEmpty());
    EXPECT_EQ(count(), 12) << "the section's models stay in the table";
    EXPECT_EQ(model->Tree1->findNode(11), nullptr) << "...but are not shown";
    EXPECT_EQ(model->Tree1->topLevelItemCount(), 1);
}

// ---------------------------------------------------------------- pictures

class PictureTest : public CatalogTest, public testing::WithParamInterface<const char*> {};

TEST_P(PictureTest, LoadsTheFileBytesInEditModeOnly) {
    // The parameter is a file name in the installed pictures directory; the expected bytes are
    // read from that same file.
    const QString file = QString(VANTOR_INSTALL_DIR "/pictures/") + GetParam();
    QFile source(file);
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    const QByteArray bytes = source.readAll();

    // On a section, or on a model outside edit mode, the picture command asks for no file.
    select(1); // a section, or a model outside edit mode: nothing is asked
    model->N_AddP->trigger();
    select(4);
    model->N_AddP->trigger();
    EXPECT_TRUE(dialogs.files().isEmpty());

    model->B_Ch->click();
    dialogs.answerFile(file);
    model->N_AddP->trigger();
    ASSERT_EQ(dialogs.files().size(), 1);
    // The file request must carry this filter and default extension.
    EXPECT_EQ(dialogs.files().first().request.filter, "Картинки|*.bmp;*.jpg;*.gif|Все|*.*");
    EXPECT_EQ(dialogs.files().first().request.defaultExtension, "*.jpg");
    EXPECT_FALSE(model->DBImage1->picture().isNull()) << "shown";
    // The picture is shown at once but written only when edit mode is left; the stored bytes must
    // equal the file's bytes.
    model->B_Ch->click(); // saved on leaving edit mode
    EXPECT_EQ(pictureInDatabase(4), bytes);
    EXPECT_TRUE(dialogs.messages().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Formats, PictureTest, testing::Values("loft.bmp", "oak.jpg", "arka.gif"),
                         [](const auto& info) {
                             // Names each instance by the text after the first dot, so "oak.jpg"
                             // becomes "jpg".
                             return QString(info.param).section('.', 1).toStdString();
                         });

TEST_F(CatalogTest, ClearingThePictureWorksAlwaysAndAnUnreadableFileChangesNothing) {
    // Record 8 starts with a picture. An unreadable file gives exactly one error message and
    // leaves that picture unchanged after saving.
    select(8);
    ASSERT_FALSE(pictureInDatabase(8).isEmpty());
    const QByteArray before = pictureInDatabase(8);
    model->B_Ch->click();
    dialogs.answerFile(db.dir() + "/no-such-picture.jpg");
    model->N_AddP->trigger();
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_EQ(dialogs.messages().first().request.caption, "Ошибка");
    model->B_Ch->click();
    EXPECT_EQ(pictureInDatabase(8), before);

    // Clearing works even outside edit mode; the empty picture reaches the table only when the
    // cursor moves to another record.
    model->N_ClrP->trigger(); // outside edit mode
    EXPECT_TRUE(model->DBImage1->picture().isNull());
    select(9); // saved by the next cursor movement
    EXPECT_TRUE(pictureInDatabase(8).isEmpty());
}

// ---------------------------------------------------------------- empty catalogue

class EmptyCatalogTest : public CatalogTest {
protected:
    EmptyCatalogTest() : CatalogTest(false) {}
};

// With nothing current, a subsection gets parent 0 and level 1 and appears as the only top-level
// node.
TEST_F(EmptyCatalogTest, SubsectionOfNothingGoesToTheTop) {
    EXPECT_EQ(model->Tree1->topLevelItemCount(), 0);
    answerPrompt("Первый");
    model->N_Add2->trigger();
    EXPECT_EQ(row(lastId()), QList<QVariant>({0, 1, "Первый", QVariant(), QVariant()}));
    ASSERT_EQ(model->Tree1->topLevelItemCount(), 1);
    EXPECT_EQ(model->Tree1->topLevelItem(0)->text(0), "Первый");
}

// ---------------------------------------------------------------- model selection

TEST_F(CatalogTest, SelectionHandsBackOnlyAModel) {
    model->hide();
    // Queues the answer for the selection window, checks that it opened on the dataset's current
    // record, and picks a node and a button. It returns what SelectModel reports.
    auto choose = [this](int id, const char* button) {
        dialogs.answerModal([=, this](QDialog* window) {
            TDBTreeView* tree = selection->Tree1;
            EXPECT_EQ(tree->currentItem(), tree->findNode(currentId()))
                << "opens on the current entry";
            tree->setCurrentItem(tree->findNode(id));
            window->findChild<QPushButton*>(button)->click();
            return window->result();
        });
        return selection->SelectModel();
    };
    EXPECT_TRUE(choose(8, "B_Ch"));
    EXPECT_EQ(currentId(), 8);
    EXPECT_EQ(selection->E_Mater->text(), "Шпон ореха");
    // The price is shown with a no-break space as the group separator and two decimals, so 6800
    // becomes "6 800.00".
    EXPECT_EQ(selection->E_Price->text(), QString("6") + QChar(0x00A0) + "800.00");

    // Choosing a subsection, or cancelling, returns false, yet the dataset cursor stays on the
    // entry picked in the tree.
    EXPECT_FALSE(choose(3, "B_Ch")) << "a subsection is no choice";
    EXPECT_EQ(currentId(), 3) << "the cursor stays where the operator left it";
    EXPECT_FALSE(choose(12, "B_Otm"));
    EXPECT_EQ(currentId(), 12);
    EXPECT_TRUE(choose(12, "B_Ch")) << "reopened on the entry chosen before";
    EXPECT_EQ(dialogs.modals().last().windowName, "FSelModel");
}

// The selection window stays hidden while the catalogue moves the cursor and the table is read
// again: its tree builds nothing then, and when asked for its nodes or shown it holds the
// entries as they are, with the current one selected.
TEST_F(CatalogTest, HiddenSelectionTreeBuildsOnlyWhenLookedAt) {
    // OnRebuildTree counts builds of the hidden tree. The row changes are made by direct SQL and
    // then pulled in with refresh.
    TDBTreeView* tree = selection->Tree1;
    int rebuilds = 0;
    tree->OnRebuildTree = [&](TDBTreeView*) { ++rebuilds; };
    select(12);
    data.Conn1.execute("UPDATE MODELS SET NAME = 'Дубрава-2' WHERE ID_MODEL = 12");
    data.Conn1.execute(
        "INSERT INTO MODELS (ID_MODEL, ID_PARENT, LEVELS, NAME) VALUES (40, 2, 2, 'Тоскана')");
    data.T_Model->refresh();
    ASSERT_EQ(currentId(), 12);
    EXPECT_EQ(rebuilds, 0);
    EXPECT_EQ(tree->topLevelItemCount(), 0) << "not even the first build";

    // Asking the hidden tree for a node forces exactly one build. That build already holds the new
    // row 40 under section 2, the renamed 12, and 12 as the selected node.
    ASSERT_NE(tree->findNode(40), nullptr) << "asked for its nodes, the hidden tree is built";
    EXPECT_EQ(rebuilds, 1);
    EXPECT_EQ(tree->findNode(40)->parent(), tree->findNode(2));
    EXPECT_EQ(tree->findNode(12)->text(0), "Дубрава-2");
    EXPECT_EQ(tree->selectedNode(), tree->findNode(12));
    EXPECT_EQ(currentId(), 12);

    // Refreshing while hidden builds nothing. Showing the window builds once more and selects
    // record 5; later lookups do not build again.
    select(5);
    data.T_Model->refresh();
    EXPECT_EQ(rebuilds, 1) << "still hidden";
    selection->show();
    EXPECT_EQ(rebuilds, 2);
    EXPECT_EQ(tree->currentItem(), tree->findNode(5));
    EXPECT_EQ(currentId(), 5);
    EXPECT_EQ(rebuilds, 2);
}

// While the catalogue holds both trees Busy, the selection's tree stays as it was.
TEST_F(CatalogTest, EditModeHoldsTheSelectionTreeToo) {
    // Entering edit mode sets the selection tree Busy as well. Saving clears Busy, and the tree
    // then shows the edited record 6 as current.
    selection->show();
    select(6);
    model->B_Ch->click();
    EXPECT_TRUE(selection->Tree1->Busy());
    model->B_Ch->click();
    EXPECT_FALSE(selection->Tree1->Busy());
    EXPECT_EQ(selection->Tree1->currentItem(), selection->Tree1->findNode(6));
}

// ---------------------------------------------------------------- found by their names

TEST_F(CatalogTest, ControlsAreNamedByTheirVisibleTexts) {
    EXPECT_EQ(accessibleName(model->Tree1), "Модели");
    EXPECT_EQ(accessibleName(selection->Tree1), "Выбор модели");
    EXPECT_EQ(accessibleName(model->E_Name), "Название");
    EXPECT_EQ(accessibleName(model->E_Mater), "Материал");
    EXPECT_EQ(accessibleName(model->E_Price), "Цена 1 м2");
    EXPECT_EQ(accessibleName(selection->E_Mater), "Материал");
    EXPECT_EQ(accessibleName(selection->E_Price), "Цена 1 м2");
    // Each button's accessible name must equal its caption, including the new-model dialog's save
    // button reached through model->SF1.
    for (QPushButton* button : {model->B_Add, model->B_Del, model->B_Ch, model->B_Otm,
                                selection->B_Ch, selection->B_Otm, model->SF1->RzBitBtn1})
        EXPECT_EQ(accessibleName(button), button->text());
    EXPECT_EQ(accessibleName(model->SF1->ESF_Price), "Цена 1 м2");
    // The tree's accessible children must include the section "Шпонированные"; on failure the
    // message lists every name found.
    QAccessibleInterface* tree = QAccessible::queryAccessibleInterface(model->Tree1);
    ASSERT_NE(tree, nullptr);
    QStringList names;
    for (int i = 0; i < tree->childCount(); ++i)
        names << tree->child(i)->text(QAccessible::Name);
    EXPECT_TRUE(names.contains("Шпонированные")) << names.join("|").toStdString();
}

// ---------------------------------------------------------------- the main window's entries

TEST_F(CatalogTest, MainWindowOpensTheCatalogueFromMenuAndTree) {
    model->hide();
    TFMain main(store, db.dir());
    // The catalogue supplier hands the main window the fixture's model. The menu command must open
    // exactly one modal named "FModel", and a click on the tree node "Модели" opens a second.
    main.setModelCatalogue([this] { return model.get(); });
    main.N_Models->trigger();
    ASSERT_EQ(dialogs.modals().size(), 1);
    EXPECT_EQ(dialogs.modals().last().windowName, "FModel");
    const auto nodes = main.Tree1->findItems("Модели", Qt::MatchExactly | Qt::MatchRecursive);
    ASSERT_EQ(nodes.size(), 1);
    main.Tree1->setCurrentItem(nodes.first());
    main.treeClick();
    EXPECT_EQ(dialogs.modals().size(), 2);
}

} // namespace
