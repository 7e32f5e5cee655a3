// The data-bound tree over the demo catalogue (MODELS of the demo database):
//
//   Шпонированные (1)             section
//     Остеклённые (3)             subsection
//       Витраж (7), Арка (8), Прима (9), Лофт (10)
//     Классика (4), Эталон (5), Модерн (6)
//   Массив сосны (2)              section
//     Венеция (11), Дубрава (12), Милано (13)

#include "catalog/TDBTreeView.h"
#include "data/TFData.h"
#include "platform/ScriptedDialogs.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TestDatabase.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Tests a tree widget bound to the MODELS dataset through ID_MODEL, ID_PARENT and NAME. The
// fixture opens the demo database, binds a shown tree to the data module's model source and counts
// OnRebuildTree calls. Each test then drives the dataset, the widget or its keys, and compares the
// tree's text shape, its current node and the dataset cursor with rows read straight from the
// database. DemoTree is the full catalogue written the way shape() prints it. The tests cover both
// build methods, stray and filtered records, field checks, cursor and selection sync under Busy,
// renaming in place, inserting and deleting by keys, and the events that may veto them.
const QString DemoTree =
    "Шпонированные{Остеклённые{Витраж,Арка,Прима,Лофт},Классика,Эталон,Модерн},"
    "Массив сосны{Венеция,Дубрава,Милано}";

// The tree as text: captions, children in braces.
QString shape(const QTreeWidgetItem* node) {
    QString text = node->text(0);
    // A leaf prints its bare caption with no braces, so Витраж gives "Витраж" while Остеклённые
    // gives "Остеклённые{Витраж,Арка,Прима,Лофт}".
    if (node->childCount() == 0) return text;
    QStringList children;
    for (int i = 0; i < node->childCount(); ++i)
        children << shape(node->child(i));
    // Children are joined by commas with no spaces, in the widget's child order, which is the
    // build order that DemoTree is written in.
    return text + "{" + children.join(",") + "}";
}

// Top-level shapes are joined the same way, so an empty tree gives an empty string.
QString shape(const QTreeWidget& tree) {
    QStringList top;
    for (int i = 0; i < tree.topLevelItemCount(); ++i)
        top << shape(tree.topLevelItem(i));
    return top.join(",");
}

class TreeTest : public testing::Test {
protected:
    // The fields are set before setDataSource because binding an open dataset builds the tree at
    // once, so the first build already uses ID_MODEL, ID_PARENT and NAME. The tree is shown
    // because a hidden tree puts off its rebuild until it is shown.
    void SetUp() override {
        data.connectDatabase({db.path(), QString(), QString()});
        tree.setObjectName("Tree1");
        // Tests compare this count with a value read just before the step they check, so the
        // builds done during SetUp do not matter.
        tree.OnRebuildTree = [this](TDBTreeView*) { ++rebuilds; };
        tree.setIDField("ID_MODEL");
        tree.setParentIDField("ID_PARENT");
        tree.setDisplayField("NAME");
        tree.setDataSource(data.DS_Model);
        tree.resize(300, 400);
        tree.show();
    }

    Dataset& models() { return *data.T_Model; }
    // This is the dataset cursor's record, which can differ from the tree's selection while Busy
    // is held.
    int currentId() { return data.T_ModelID_MODEL->asInteger(); }
    QString nameInDatabase(int id) {
        const auto rows = data.Conn1.query("SELECT NAME FROM MODELS WHERE ID_MODEL = ?", {id});
        return rows.isEmpty() ? QString("<none>") : rows.first().value(0).toString();
    }
    int countInDatabase() {
        return data.Conn1.query("SELECT COUNT(*) FROM MODELS").first().value(0).toInt();
    }
    QStringList namesInDatabase() {
        // Each row becomes "id=name" in ID order, so a test can change one entry of an expected
        // list and compare the whole table, which catches a write to any other record.
        QStringList names;
        for (const auto& row :
             data.Conn1.query("SELECT ID_MODEL, NAME FROM MODELS ORDER BY ID_MODEL"))
            names << row.value(0).toString() + "=" + row.value(1).toString();
        return names;
    }
    QTreeWidgetItem* node(int id) {
        // A missing node fails the test without stopping it, and the caller then gets nullptr.
        QTreeWidgetItem* n = tree.findNode(id);
        EXPECT_NE(n, nullptr) << "no node " << id;
        return n;
    }
    // Types a caption into the in-place editor that is open and confirms it.
    void typeLabel(const QString& text) {
        QLineEdit* editor = nullptr;
        // The last visible line edit under the viewport is taken as the open label editor.
        for (QLineEdit* e : tree.viewport()->findChildren<QLineEdit*>())
            if (e->isVisible()) editor = e;
        // ASSERT_NE in a void helper only returns from the helper, so the calling test goes on
        // after this failure.
        ASSERT_NE(editor, nullptr) << "no label editor open";
        editor->setText(text);
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents(); // the editor's data is committed from the event loop
        // The deferred deletion of the closed editor runs here, before the test goes on.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Members are built in declaration order, so the database exists before TFData opens its
    // directory and the dialogs are scripted before the tree can warn. They are destroyed in
    // reverse order, so the tree goes before the data it is bound to.
    TestDatabase db{true};
    TFData data{db.dir()};
    ScriptedDialogs dialogs{true};
    TDBTreeView tree;
    int rebuilds = 0;
};

// ---------------------------------------------------------------- building

class BuildTest : public TreeTest, public testing::WithParamInterface<TBuildMethod> {};

// Both build methods must give the same shape, expansion, selection and stored values. LEVELS and
// MATERIAL are stored with each node after its ID.
TEST_P(BuildTest, BuildsTheCatalogueInRecordOrder) {
    tree.setStoredFieldsList({"LEVELS", "MATERIAL"});
    tree.setBuildMethod(GetParam());
    models().first();
    // With the cursor on record 1, RebuildTree(true) selects node 1, and the cursor stays on 1.
    tree.RebuildTree(true);

    EXPECT_EQ(shape(tree), DemoTree);
    EXPECT_TRUE(tree.topLevelItem(0)->isExpanded()) << "the first section opens one level";
    EXPECT_FALSE(node(3)->isExpanded());
    EXPECT_FALSE(tree.topLevelItem(1)->isExpanded());
    EXPECT_EQ(tree.currentItem(), node(1));
    EXPECT_EQ(currentId(), 1);
    EXPECT_FALSE(tree.Busy());
    EXPECT_TRUE(dialogs.messages().isEmpty());

    // One item per node, in build order: a level whole, then the levels below its nodes.
    QStringList ids;
    // Values[0] of each item is the node's ID, followed by the stored fields in the order they
    // were set.
    for (const TFieldDataItem& item : tree.FieldDataItems())
        ids << item.Values.value(0);
    // The top level 1 2 is built first, then the level under 1 (3 4 5 6), then the level under 3
    // (7 to 10), and last the level under 2 (11 12 13).
    EXPECT_EQ(ids.join(" "), "1 2 3 4 5 6 7 8 9 10 11 12 13");
    // Item 8 belongs to record 9, the ninth node built, holding ID 9, LEVELS 2 and its material.
    EXPECT_EQ(tree.FieldDataItems()[8].Values, QStringList({"9", "2", "Шпон ясеня"}));
    // Record 2 has LEVELS 0 and an empty MATERIAL, which is stored as an empty string.
    EXPECT_EQ(tree.FieldDataItems()[1].Values, QStringList({"2", "0", ""}));
}

INSTANTIATE_TEST_SUITE_P(Methods, BuildTest, testing::Values(bmFilter, bmRaw),
                         [](const auto& info) {
                             // The instances are named Filter and Raw.
                             return info.param == bmFilter ? "Filter" : "Raw";
                         });

// Records that hang from nothing, a NULL parent and a record that is its own ancestor.
TEST_F(TreeTest, StrayRecordsStayOutOrShowOnce) {
    // Record 50 hangs from the absent 99, and 51 hangs from 50, so neither method reaches either
    // of them.
    data.Conn1.execute("INSERT INTO MODELS (ID_MODEL, ID_PARENT, NAME) VALUES (50, 99, 'Сирота')");
    data.Conn1.execute(
        "INSERT INTO MODELS (ID_MODEL, ID_PARENT, NAME) VALUES (51, 50, 'Внук сироты')");
    data.Conn1.execute(
        "INSERT INTO MODELS (ID_MODEL, ID_PARENT, NAME) VALUES (52, NULL, 'Без родителя')");
    // Record 0 is its own parent. It appears once at the top level as a leaf, with no copy of
    // itself below it.
    data.Conn1.execute("INSERT INTO MODELS (ID_MODEL, ID_PARENT, NAME) VALUES (0, 0, 'Корень')");
    // A refresh of the dataset rebuilds the tree without a RebuildTree call.
    models().refresh();
    EXPECT_EQ(shape(tree), DemoTree + ",Корень") << "a filter (ID_PARENT = 0) lets no NULL through";

    // Changing the method rebuilds at once.
    tree.setBuildMethod(bmRaw);
    EXPECT_EQ(shape(tree), DemoTree + ",Без родителя,Корень")
        << "a raw scan reads a NULL parent as 0";
    // The 13 demo records plus 52 and 0 give 15 items. 50 and 51 get none.
    EXPECT_EQ(tree.FieldDataItems().size(), 15u);
}

TEST_F(TreeTest, EmptyDatasetGivesAnEmptyTreeWithoutTheEvent) {
    const int before = rebuilds;
    // The condition matches no rows, so the tree is cleared without raising OnRebuildTree.
    // Clearing the condition brings back the rows and raises the event once.
    models().setListCondition("ID_MODEL < 0");
    EXPECT_EQ(tree.topLevelItemCount(), 0);
    EXPECT_TRUE(tree.FieldDataItems().empty());
    EXPECT_FALSE(tree.Busy());
    EXPECT_EQ(rebuilds, before);

    models().setListCondition(QString());
    EXPECT_EQ(shape(tree), DemoTree);
    EXPECT_EQ(rebuilds, before + 1);
}

// An active filter of the dataset joins every level's condition; its text and flag are the
// same after the build.
TEST_F(TreeTest, DatasetFilterNarrowsEveryLevelAndIsKept) {
    // Exactly one record has LEVELS 1, and it is 3, since 12 of 13 remain. Its four children still
    // pass the filter but hang from a parent that is never built, so the whole subsection drops
    // out.
    models().setFilter("LEVELS <> 1");
    models().setFiltered(true);
    EXPECT_EQ(shape(tree),
              "Шпонированные{Классика,Эталон,Модерн},Массив сосны{Венеция,Дубрава,Милано}");
    tree.RebuildTree(true);
    EXPECT_EQ(models().filter(), "LEVELS <> 1");
    EXPECT_TRUE(models().isFiltered());
    // 13 records less the one with LEVELS 1 gives 12, which shows that the dataset's own filter is
    // in force again after the build.
    EXPECT_EQ(models().recordCount(), 12);

    models().setFiltered(false); // the text stays, unused
    EXPECT_EQ(shape(tree), DemoTree);
    EXPECT_EQ(models().filter(), "LEVELS <> 1");
    EXPECT_FALSE(models().isFiltered());
}

// ---------------------------------------------------------------- set-up checks

TEST_F(TreeTest, FieldSettersRefuseWrongFieldsWithTheControlsName) {
    // Each refused setter keeps the old value and shows one warning prefixed by the object name.
    // NAME is refused for its type. ID_PARENT is refused because it is already the ParentIDField.
    // PRICE is refused for its type.
    tree.setIDField("NAME");
    EXPECT_EQ(tree.IDField(), "ID_MODEL");
    tree.setIDField("ID_PARENT");
    EXPECT_EQ(tree.IDField(), "ID_MODEL");
    tree.setParentIDField("PRICE");
    EXPECT_EQ(tree.ParentIDField(), "ID_PARENT");
    EXPECT_EQ(dialogs.messageTexts(),
              QStringList({"Tree1: Incorrect field type",
                           "Tree1: IDField and ParendIDField cann't refer to the same field!",
                           "Tree1: Incorrect field type"}));
    EXPECT_EQ(dialogs.messages().first().request.icon, MessageIcon::Warning);
    // The refusals leave the built tree as it was.
    EXPECT_EQ(shape(tree), DemoTree);
}

// The setters compare names exactly; the check before a build ignores the case.
TEST_F(TreeTest, CheckFieldsCatchesWhatTheSettersLetThrough) {
    // With no dataset bound, the setters let these names through, and the check only runs when a
    // dataset is bound. "id_model" passes the setter, but the check treats it as the same field as
    // ID_MODEL.
    struct Case {
        const char* id;
        const char* parent;
        const char* display;
        const char* warning;
    } cases[] = {
        {"ID_MODEL", "id_model", "NAME",
         "Tree1: IDField and ParendIDField cann't refer to the same field!"},
        {"NOPE", "ID_PARENT", "NAME", "Tree1: IDField not defined or of incorrect type"},
        {"ID_MODEL", "NOPE", "NAME", "Tree1: ParentIDField not defined or of incorrect type"},
        {"ID_MODEL", "ID_PARENT", "NOPE", "Tree1: DisplayField not defined"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.warning);
        // A fresh tree for each case, given the same name so that its warnings carry the same
        // prefix.
        TDBTreeView other;
        other.setObjectName("Tree1");
        other.setIDField(c.id);
        other.setParentIDField(c.parent);
        other.setDisplayField(c.display);
        // Earlier warnings are cleared so that only the one raised by binding is compared.
        dialogs.clear();
        other.setDataSource(data.DS_Model); // binding an open dataset builds the tree
        EXPECT_EQ(dialogs.messageTexts(), QStringList{c.warning});
        EXPECT_EQ(other.topLevelItemCount(), 0);
        // CheckFields returns false for each case, and the failed check leaves the tree empty.
        EXPECT_FALSE(other.CheckFields());
    }
}

// ---------------------------------------------------------------- cursor and selection

TEST_F(TreeTest, SelectionAndCursorFollowEachOther) {
    // Moving the cursor to 9 selects node 9 and expands its ancestor 3 so the node can be seen.
    models().locate("ID_MODEL", 9);
    EXPECT_EQ(tree.currentItem(), node(9));
    EXPECT_TRUE(node(3)->isExpanded()) << "the node is shown";

    tree.setCurrentItem(node(12));
    EXPECT_EQ(currentId(), 12);

    // The cursor moved while the tree was told nothing; a click on the selected node
    // brings it back.
    tree.setBusy(true);
    models().locate("ID_MODEL", 4);
    tree.setBusy(false);
    EXPECT_EQ(tree.currentItem(), node(12));
    const QRect rect = tree.visualItemRect(node(12));
    // A click on the node that is already current syncs the cursor back to its record.
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, rect.center());
    EXPECT_EQ(currentId(), 12);

    // A node whose record is gone puts the cursor on the first record.
    tree.setBusy(true);
    models().locate("ID_MODEL", 13);
    models().remove();
    models().locate("ID_MODEL", 5);
    tree.setBusy(false);
    tree.setCurrentItem(node(13));
    EXPECT_EQ(currentId(), 1);
}

TEST_F(TreeTest, SelectionChangeRaisesOnChangeOnlyWhenNotBusy) {
    QList<int> changes;
    // nodeID reads the record ID back from a node.
    tree.OnChange = [&](TDBTreeView*, QTreeWidgetItem* n) { changes << TDBTreeView::nodeID(n); };
    tree.setCurrentItem(node(5));
    tree.setBusy(true);
    tree.setCurrentItem(node(6));
    tree.setBusy(false);
    // The change made under Busy raises no OnChange and does not move the cursor, so the list
    // stays {5} and the cursor stays on 5.
    EXPECT_EQ(changes, QList<int>({5}));
    EXPECT_EQ(currentId(), 5);
}

TEST_F(TreeTest, HiddenTreeCatchesUpWhenShown) {
    // While hidden, the refresh does not rebuild. Showing the tree rebuilds it once, selects the
    // cursor's record and shows the new caption.
    tree.hide();
    const int before = rebuilds;
    models().locate("ID_MODEL", 10);
    data.Conn1.execute("UPDATE MODELS SET NAME = 'Лофт-2' WHERE ID_MODEL = 10");
    models().refresh();
    EXPECT_EQ(rebuilds, before);
    tree.show();
    EXPECT_EQ(rebuilds, before + 1);
    EXPECT_EQ(tree.currentItem(), node(10));
    EXPECT_EQ(tree.currentItem()->text(0), "Лофт-2");
}

// ---------------------------------------------------------------- renaming in place

TEST_F(TreeTest, RenameWritesTheNodesOwnRecordOnly) {
    // Selecting node 8 first puts the cursor on its record.
    tree.setCurrentItem(node(8));
    QStringList expected = namesInDatabase();
    tree.editItem(node(8), 0);
    typeLabel("Арка-люкс");
    expected.replace(expected.indexOf("8=Арка"), "8=Арка-люкс");
    EXPECT_EQ(namesInDatabase(), expected);
    EXPECT_EQ(node(8)->text(0), "Арка-люкс");
    // The rename posts, leaving the dataset in Browse.
    EXPECT_EQ(models().state(), DatasetState::Browse);

    // The cursor elsewhere (a build without Reposition leaves it): the node's record is found.
    tree.RebuildTree(false);
    models().locate("ID_MODEL", 11); // the tree follows...
    tree.setBusy(true);
    models().locate("ID_MODEL", 12); // ...but not this time
    tree.setBusy(false);
    // The cursor is on 12, but the edit of node 11 finds and writes record 11's own row.
    tree.editItem(node(11), 0);
    typeLabel("Венеция-2");
    expected.replace(expected.indexOf("11=Венеция"), "11=Венеция-2");
    EXPECT_EQ(namesInDatabase(), expected);

    // A window holds Busy with the cursor on another record: the rename is refused.
    tree.setBusy(true);
    models().locate("ID_MODEL", 5);
    // With Busy held and the cursor on 5, the rename of node 4 is refused. Neither the row nor the
    // caption changes, and the cursor is not moved.
    tree.editItem(node(4), 0);
    typeLabel("Чужое имя");
    tree.setBusy(false);
    EXPECT_EQ(namesInDatabase(), expected);
    EXPECT_EQ(node(4)->text(0), "Классика");
    EXPECT_EQ(currentId(), 5);
}

TEST_F(TreeTest, RenameThatTheDatabaseRefusesRestoresTheCaption) {
    tree.setCurrentItem(node(6));
    tree.editItem(node(6), 0);
    typeLabel(QString::fromUtf8("Модерн \xe2\x98\x83")); // no such letter in WIN1251
    // The database refuses the value. One error message titled "Ошибка" is shown, the caption is
    // restored, the row is unchanged and the edit is cancelled back to Browse.
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_EQ(dialogs.messages().first().request.caption, "Ошибка");
    EXPECT_EQ(node(6)->text(0), "Модерн");
    EXPECT_EQ(nameInDatabase(6), "Модерн");
    EXPECT_EQ(models().state(), DatasetState::Browse);
}

// ---------------------------------------------------------------- keys

TEST_F(TreeTest, InsertKeyAddsARecordTakingTheGeneratorsKey) {
    data.Conn1.generatorValue("GEN_MODELS_ID", 100); // the generator is ahead of the table
    tree.setFocus();
    tree.setCurrentItem(node(3));
    QTest::keyClick(&tree, Qt::Key_Insert);
    QTreeWidgetItem* added = tree.currentItem();
    ASSERT_NE(added, nullptr);
    // The ID checked is the one the post stored, read back from the node, and not the value the
    // tree proposed before posting.
    EXPECT_EQ(TDBTreeView::nodeID(added), 114) << "the key the post stored, not the one proposed";
    EXPECT_EQ(added->parent(), node(3));
    EXPECT_EQ(added->text(0), "New item");
    EXPECT_EQ(currentId(), 114);
    const auto row =
        data.Conn1.query("SELECT ID_PARENT, LEVELS, NAME FROM MODELS WHERE ID_MODEL = 114");
    ASSERT_EQ(row.size(), 1);
    // The new row hangs from the selected node 3. LEVELS is left NULL and the caption is "New
    // item".
    EXPECT_EQ(row.first().value(0).toInt(), 3);
    EXPECT_TRUE(row.first().value(1).isNull());
    // The label editor is already open on the new node, so it can be renamed at once.
    typeLabel("Новинка");
    EXPECT_EQ(nameInDatabase(114), "Новинка");

    // Nothing selected: a top-level record under RootID.
    tree.setBusy(true);
    // Clearing the selection under Busy leaves the cursor where it is. The insert then uses no
    // parent node.
    tree.setCurrentItem(nullptr);
    tree.setBusy(false);
    QTest::keyClick(&tree, Qt::Key_Insert);
    typeLabel("Раздел");
    // 115 is the key after the 114 used just before. Its parent is 0, and its node sits at the top
    // level.
    EXPECT_EQ(data.Conn1.query("SELECT ID_PARENT FROM MODELS WHERE ID_MODEL = 115")
                  .first()
                  .value(0)
                  .toInt(),
              0);
    EXPECT_EQ(tree.currentItem()->parent(), nullptr);
}

TEST_F(TreeTest, InsertCanBeRenamedOrCancelledByItsEvent) {
    // The handler may rename the caption and veto the insert. The first call is allowed because
    // the proposed caption is "New item", and the replaced caption is what gets stored.
    tree.OnInsertingNode = [](TDBTreeView*, QString& caption, bool& allow) {
        allow = caption == "New item";
        caption = "Новый раздел";
    };
    QTreeWidgetItem* added = tree.InsertNode(nullptr);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(nameInDatabase(TDBTreeView::nodeID(added)), "Новый раздел");
    tree.OnInsertingNode = [](TDBTreeView*, QString&, bool& allow) { allow = false; };
    const int count = countInDatabase();
    // A veto returns nullptr and writes no row.
    EXPECT_EQ(tree.InsertNode(nullptr), nullptr);
    EXPECT_EQ(countInDatabase(), count);
}

// A table without a generator: the tree proposes 1 in an empty tree, then the largest ID + 1.
TEST(TreeKeys, ProposedKeysWithoutAGenerator) {
    // The dataset is built by hand with no generator on an empty table, so the tree starts empty.
    TestDatabase db;
    fb::Connection connection;
    connection.open(db.params());
    Dataset models("T_Model");
    models.setConnection(&connection);
    models.setTableName("MODELS");
    models.setKey("ID_MODEL");
    models.open();
    DataSource source(&models);
    ScriptedDialogs dialogs(true);
    TDBTreeView tree;
    tree.setIDField("ID_MODEL");
    tree.setParentIDField("ID_PARENT");
    tree.setDisplayField("NAME");
    tree.setDataSource(&source);
    tree.show();
    EXPECT_EQ(tree.topLevelItemCount(), 0);

    QTreeWidgetItem* first = tree.InsertNode(nullptr);
    EXPECT_EQ(TDBTreeView::nodeID(first), 1);
    // Record 1 is the largest ID, so its new child gets 2, and its ID_PARENT is 1.
    QTreeWidgetItem* second = tree.InsertNode(tree.findNode(1));
    EXPECT_EQ(TDBTreeView::nodeID(second), 2);
    EXPECT_EQ(connection.query("SELECT ID_PARENT FROM MODELS WHERE ID_MODEL = 2")
                  .first()
                  .value(0)
                  .toInt(),
              1);
    EXPECT_TRUE(dialogs.messages().isEmpty());
}

TEST_F(TreeTest, DeleteKeyRemovesTheBranchDeepestFirst) {
    QList<int> deleted;
    // beforeDelete records the cursor at each deletion, which shows the order in which rows go.
    models().beforeDelete = [&](Dataset&) { deleted << currentId(); };
    tree.setFocus();
    tree.setCurrentItem(node(1));
    const int before = rebuilds;
    QTest::keyClick(&tree, Qt::Key_Delete);
    // Node 3's children 7 to 10 go before 3 itself, then 4, 5 and 6, and section 1 goes last.
    EXPECT_EQ(deleted, QList<int>({7, 8, 9, 10, 3, 4, 5, 6, 1}));
    EXPECT_EQ(shape(tree), "Массив сосны{Венеция,Дубрава,Милано}");
    EXPECT_EQ(countInDatabase(), 4);
    // After the branch goes, the next top-level node 2 is selected and the cursor follows it.
    EXPECT_EQ(tree.currentItem(), node(2));
    EXPECT_EQ(currentId(), 2);
    EXPECT_EQ(rebuilds, before) << "nothing failed, so no rebuild";
    EXPECT_TRUE(dialogs.messages().isEmpty()) << "the tree asks nothing";
}

// The database refuses to delete one record: its node stays, the rest of the branch goes,
// the error is shown and the tree is rebuilt.
TEST_F(TreeTest, FailedDeletionKeepsTheNodeAndRebuilds) {
    data.Conn1.execute("CREATE EXCEPTION E_KEEP 'Раздел защищён'");
    // The trigger refuses only record 2, so its children are deleted first and 2 then stays behind
    // as a leaf.
    data.Conn1.execute("CREATE TRIGGER MODELS_KEEP FOR MODELS BEFORE DELETE AS BEGIN "
                       "IF (OLD.ID_MODEL = 2) THEN EXCEPTION E_KEEP; END");
    tree.setFocus();
    tree.setCurrentItem(node(2));
    const int before = rebuilds;
    QTest::keyClick(&tree, Qt::Key_Delete);
    EXPECT_EQ(
        shape(tree),
        "Шпонированные{Остеклённые{Витраж,Арка,Прима,Лофт},Классика,Эталон,Модерн},Массив сосны");
    EXPECT_EQ(rebuilds, before + 1);
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_TRUE(dialogs.messages().first().request.text.contains("Раздел защищён"));
    EXPECT_EQ(nameInDatabase(2), "Массив сосны");
    // Record 12 is gone, which shows the children were deleted before the parent failed.
    EXPECT_EQ(nameInDatabase(12), "<none>");
    EXPECT_FALSE(tree.Busy());
}

TEST_F(TreeTest, DeletingEventCanRefuse) {
    // The veto leaves the tree and all 13 rows as they were.
    tree.OnDeletingNode = [](TDBTreeView*, bool& allow) { allow = false; };
    tree.DeleteNode(node(5));
    EXPECT_EQ(shape(tree), DemoTree);
    EXPECT_EQ(countInDatabase(), 13);
}

TEST_F(TreeTest, EnterTogglesAndSpaceEditsThroughTheHandler) {
    tree.setFocus();
    tree.setCurrentItem(node(3));
    // Return toggles the current node's expansion.
    QTest::keyClick(&tree, Qt::Key_Return);
    EXPECT_TRUE(node(3)->isExpanded());
    QTest::keyClick(&tree, Qt::Key_Return);
    EXPECT_FALSE(node(3)->isExpanded());

    QTest::keyClick(&tree, Qt::Key_Space); // no OnEditNode: nothing
    EXPECT_EQ(models().state(), DatasetState::Browse);

    // From here each item holds only the ID and MATERIAL.
    tree.setStoredFieldsList({"MATERIAL"});
    tree.setCurrentItem(node(9));
    models().locate("ID_MODEL", 4); // the tree follows to 4; the handler edits 9's record
    // Reselecting node 9 moves the cursor back to 9, so the handler edits record 9.
    tree.setCurrentItem(node(9));
    tree.OnEditNode = [this](TDBTreeView*) {
        models().edit();
        data.T_ModelNAME->setValue("Прима-2");
        models().fieldByName("MATERIAL")->setValue("Бук");
        models().post();
    };
    QTest::keyClick(&tree, Qt::Key_Space);
    // After the handler posts, the node's caption and stored values are refreshed, and the cursor
    // stays on 9.
    EXPECT_EQ(node(9)->text(0), "Прима-2");
    EXPECT_EQ(tree.FieldDataItems()[8].Values, QStringList({"9", "Бук"}));
    EXPECT_EQ(nameInDatabase(9), "Прима-2");
    EXPECT_EQ(currentId(), 9);
}

TEST_F(TreeTest, EditNodeOfAVanishedRecordSaysSo) {
    // The handler must not run, because the node's record is gone.
    tree.OnEditNode = [](TDBTreeView*) { FAIL() << "no record to edit"; };
    tree.setBusy(true);
    models().locate("ID_MODEL", 7);
    models().remove();
    tree.setBusy(false);
    // EditNode finds no record for node 7, shows one error with SyncErrorText, and leaves Busy
    // false.
    tree.EditNode(node(7));
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_EQ(dialogs.messages().first().request.text, TDBTreeView::SyncErrorText);
    EXPECT_EQ(dialogs.messages().first().request.icon, MessageIcon::Error);
    EXPECT_FALSE(tree.Busy());
}

} // namespace
