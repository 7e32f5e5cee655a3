// The dataset layer over a real embedded database built from the installation schema.

#include "data/DataSource.h"
#include "data/Dataset.h"
#include "data/fb/Connection.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

namespace {

// Records what a bound control would be told.
class RecordingLink : public DataLink {
public:
    // Holds event names in the order they arrive; tests clear it just before the step they check,
    // then compare the whole list or look for one entry.
    QStringList events;
    void activeChanged() override { events << "active"; }
    void dataSetChanged() override { events << "changed"; }
    // A null field stands for the whole record and is logged as "record:" with an empty name.
    void recordChanged(Field* f) override { events << "record:" + (f ? f->fieldName() : QString()); }
    void dataSetScrolled(int d) override { events << QString("scrolled:%1").arg(d); }
    void editingChanged() override { events << "editing"; }
    void rowInserted(int row) override { events << QString("inserted:%1").arg(row); }
    void rowRemoved(int row) override { events << QString("removed:%1").arg(row); }
    void layoutChanged() override { events << "layout"; }
};

// Fixture that opens a connection to a fresh test database before each test; connection is
// declared after db, so it is destroyed before the database.
class DatasetTest : public testing::Test {
protected:
    void SetUp() override { connection.open(db.params()); }

    // Builds an unopened dataset over one table, named "T_" plus the table name; setKey is called
    // only when a key is given, so leaving it out makes the dataset keyless, which several tests
    // rely on.
    std::unique_ptr<Dataset> table(const QString& name, const QString& key = {}, const QString& generator = {}) {
        auto d = std::make_unique<Dataset>("T_" + name);
        d->setConnection(&connection);
        d->setTableName(name);
        if (!key.isEmpty()) d->setKey(key, generator);
        return d;
    }

    // Returns the first column of the first row as an int; it is used for COUNT(*) and single
    // values read apart from the dataset.
    int count(const QString& sql, const QList<QVariant>& params = {}) {
        return connection.query(sql, params).value(0).value(0).toInt();
    }

    TestDatabase db;
    fb::Connection connection;
};

// The key stays null until the first post and then comes from the generator: the value read just
// before the post plus 1 must be the posted key.
TEST_F(DatasetTest, KeyComesFromTheGeneratorAtTheFirstPost) {
    auto orders = table("ORDERS", "ID_ORDER", "GEN_ORDERS_ID");
    orders->open();
    orders->append();
    EXPECT_TRUE(orders->fieldByName("ID_ORDER")->isNull()) << "no key before the post";
    orders->fieldByName("CUSTOM_NAME")->setValue("Петров");
    const qint64 before = connection.generatorValue("GEN_ORDERS_ID", 0);
    orders->post();
    EXPECT_EQ(orders->fieldByName("ID_ORDER")->asInteger(), before + 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM ORDERS WHERE ID_ORDER = ? AND CUSTOM_NAME = 'Петров'",
                    {before + 1}), 1);
    // Changing the posted row updates it; the key stays.
    orders->edit();
    orders->fieldByName("CUSTOM_NAME")->setValue("Сидоров");
    orders->post();
    EXPECT_EQ(connection.generatorValue("GEN_ORDERS_ID", 0), before + 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM ORDERS WHERE CUSTOM_NAME = 'Сидоров'"), 1);
}

// CURR is cut as soon as it is set, to three characters here; CUSTOM_NAME gets 70 copies of one
// character and must come back from the table holding 60 of them.
TEST_F(DatasetTest, TextIsCutToTheColumnWidth) {
    auto orders = table("ORDERS", "ID_ORDER", "GEN_ORDERS_ID");
    orders->open();
    orders->append();
    orders->fieldByName("CURR")->setValue("RUBLES");
    orders->fieldByName("CUSTOM_NAME")->setValue(QString(70, QChar(0x0416)));
    EXPECT_EQ(orders->fieldByName("CURR")->asString(), "RUB");
    orders->post();
    const fb::Row row = connection.query("SELECT CURR, CUSTOM_NAME FROM ORDERS").value(0);
    EXPECT_EQ(row.value(0).toString(), "RUB");
    EXPECT_EQ(row.value(1).toString(), QString(60, QChar(0x0416)));
}

// The two rows are identical and have no key; the edit must change only the current one, so one
// row has 150 and one still has 100.
TEST_F(DatasetTest, EqualKeylessRowsAreChangedOneAtATime) {
    connection.execute("INSERT INTO LATCHS (NAME, PRICE) VALUES ('Шпингалет', 100)");
    connection.execute("INSERT INTO LATCHS (NAME, PRICE) VALUES ('Шпингалет', 100)");
    auto latchs = table("LATCHS");
    latchs->setOrderBy("NAME");
    latchs->open();
    ASSERT_EQ(latchs->recordCount(), 2);
    latchs->edit();
    latchs->fieldByName("PRICE")->setValue(150.0);
    latchs->post();
    EXPECT_EQ(count("SELECT COUNT(*) FROM LATCHS WHERE PRICE = 150"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM LATCHS WHERE PRICE = 100"), 1);
    // The second row, still 100, is deleted, so the edited row with 150 is the one that remains.
    latchs->next();
    latchs->remove();
    EXPECT_EQ(count("SELECT COUNT(*) FROM LATCHS"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM LATCHS WHERE PRICE = 150"), 1);
}

// The row is changed by another statement after it was read. The post must throw DatasetError, not
// report a success that changed nothing.
TEST_F(DatasetTest, KeylessRowChangedElsewhereIsAnErrorNotASilentSuccess) {
    connection.execute("INSERT INTO HINGES (NAME, PRICE) VALUES ('Петля', 50)");
    auto hinges = table("HINGES");
    hinges->open();
    connection.execute("UPDATE HINGES SET PRICE = 60");
    hinges->edit();
    hinges->fieldByName("PRICE")->setValue(70.0);
    EXPECT_THROW(hinges->post(), DatasetError);
    // On failure the dataset stays in Edit and the typed 70 is kept; after the row is deleted
    // elsewhere, remove must throw as well.
    EXPECT_EQ(hinges->state(), DatasetState::Edit) << "the operator's input stays";
    EXPECT_DOUBLE_EQ(hinges->fieldByName("PRICE")->asFloat(), 70.0);
    hinges->cancel();
    connection.execute("DELETE FROM HINGES");
    EXPECT_THROW(hinges->remove(), DatasetError);
}

// A keyless row that was just posted must be found again by the next edit; the count checks that
// exactly one row holds both the name and the new price.
TEST_F(DatasetTest, NewKeylessRowCanBeChangedRightAfterItsInsert) {
    auto locks = table("LOCKS");
    locks->open();
    locks->append();
    locks->fieldByName("NAME")->setValue("Замок");
    locks->post();
    locks->edit();
    locks->fieldByName("PRICE")->setValue(900.0);
    locks->post();
    EXPECT_EQ(count("SELECT COUNT(*) FROM LOCKS WHERE NAME = 'Замок' AND PRICE = 900"), 1);
}

// DOORS follows ORDERS through ordersSource on ID_ORDER: order 1 has three doors and order 2 has
// one. Moving the master rereads the detail.
TEST_F(DatasetTest, MasterDetailRereadsAndNewDetailTakesTheMasterKey) {
    connection.execute("INSERT INTO ORDERS (ID_ORDER, NUMBERS) VALUES (1, 1)");
    connection.execute("INSERT INTO ORDERS (ID_ORDER, NUMBERS) VALUES (2, 2)");
    for (int i = 0; i < 3; ++i) connection.execute("INSERT INTO DOORS (ID_DOOR, ID_ORDER) VALUES (?, 1)", {10 + i});
    connection.execute("INSERT INTO DOORS (ID_DOOR, ID_ORDER) VALUES (20, 2)");
    auto orders = table("ORDERS", "ID_ORDER", "GEN_ORDERS_ID");
    orders->setOrderBy("ID_ORDER");
    DataSource ordersSource(orders.get());
    auto doors = table("DOORS", "ID_DOOR", "GEN_DOORS_ID");
    doors->setMasterSource(&ordersSource, "ID_ORDER", "ID_ORDER");
    orders->open();
    doors->open();
    EXPECT_EQ(doors->recordCount(), 3);
    orders->next();
    EXPECT_EQ(doors->recordCount(), 1);
    // A new door takes the current master's ID_ORDER, 2 here, so after its post order 2 has two
    // doors.
    doors->append();
    EXPECT_EQ(doors->fieldByName("ID_ORDER")->asInteger(), 2);
    doors->post();
    EXPECT_EQ(count("SELECT COUNT(*) FROM DOORS WHERE ID_ORDER = 2"), 2);
    // A new master without a key has no details.
    orders->append();
    EXPECT_TRUE(doors->isEmpty());
    orders->cancel();
    EXPECT_EQ(doors->recordCount(), 2);
    // Deleting the order takes its doors with it (a cascading reference).
    orders->remove();
    EXPECT_EQ(count("SELECT COUNT(*) FROM DOORS WHERE ID_ORDER = 2"), 0);
    EXPECT_EQ(doors->recordCount(), 3);
}

// The PRICE default of 5.0 must already be in the record when afterInsert runs; the link receives
// the dataset's notices through source.
TEST_F(DatasetTest, StatesEventsAndTheControlsContract) {
    connection.execute("INSERT INTO FURN (NAME, PRICE) VALUES ('Лак', 10)");
    auto furn = table("FURN");
    furn->field("PRICE")->setDefaultValue(5.0);
    QStringList handlers;
    furn->afterInsert = [&](Dataset& d) {
        handlers << "afterInsert";
        EXPECT_DOUBLE_EQ(d.fieldByName("PRICE")->asFloat(), 5.0) << "new-record values come first";
    };
    furn->afterPost = [&](Dataset&) { handlers << "afterPost"; };
    furn->afterCancel = [&](Dataset&) { handlers << "afterCancel"; };
    furn->afterScroll = [&](Dataset&) { handlers << "afterScroll"; };
    DataSource source(furn.get());
    RecordingLink link;
    link.setDataSource(&source);
    furn->open();
    EXPECT_TRUE(link.events.contains("active"));

    EXPECT_THROW(furn->fieldByName("NAME")->setValue("x"), DatasetError) << "browse state refuses writes";

    // Moving ends a pending insert: unmodified is cancelled, modified is posted.
    furn->append();
    // The first append changed nothing, so first() cancels it and the count stays 1; the second
    // sets NAME, so first() posts it, which gives 2 rows in the dataset and in the table.
    furn->first();
    EXPECT_EQ(furn->recordCount(), 1);
    furn->append();
    furn->fieldByName("NAME")->setValue("Морилка");
    furn->first();
    EXPECT_EQ(furn->recordCount(), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM FURN"), 2);

    // Cancel restores the record as it was.
    furn->edit();
    furn->fieldByName("NAME")->setValue("Другое");
    furn->edit();   // nothing in edit state
    furn->cancel();
    EXPECT_EQ(furn->fieldByName("NAME")->asString(), "Лак");
    // afterInsert ran once for each append, twice in all, whether the insert was later cancelled
    // or posted.
    EXPECT_EQ(handlers.count("afterInsert"), 2);
    EXPECT_TRUE(handlers.contains("afterPost"));
    EXPECT_TRUE(handlers.contains("afterCancel"));

    link.events.clear();
    // Disable calls nest: after two disables, one enable still keeps the link silent through the
    // moves.
    furn->disableControls();
    furn->next();
    furn->prior();
    furn->disableControls();
    furn->enableControls();
    EXPECT_TRUE(link.events.isEmpty());
    // The last enable sends a single "changed" in place of the scroll notices the moves would have
    // sent.
    furn->enableControls();
    EXPECT_EQ(link.events, QStringList{"changed"});
}

// CFG is emptied before open, so edit has no record to change and starts an insert; the post then
// writes the one row.
TEST_F(DatasetTest, EditOnAnEmptyDatasetStartsAnInsert) {
    auto cfg = table("CFG");
    connection.execute("DELETE FROM CFG");
    cfg->open();
    cfg->edit();
    EXPECT_EQ(cfg->state(), DatasetState::Insert);
    cfg->fieldByName("NUMBERS")->setValue(5);
    cfg->post();
    EXPECT_EQ(count("SELECT NUMBERS FROM CFG"), 5);
}

// NAME is not null in LATCHS, so the server refuses the row; the dataset stays in Insert with the
// typed price, so the input can be completed and posted again.
TEST_F(DatasetTest, RequiredFieldAndFailedPostKeepTheInput) {
    auto latchs = table("LATCHS");
    latchs->open();
    latchs->append();
    latchs->fieldByName("PRICE")->setValue(12.5);
    EXPECT_THROW(latchs->post(), DatasetError) << "NAME is not null";
    EXPECT_EQ(latchs->state(), DatasetState::Insert);
    EXPECT_DOUBLE_EQ(latchs->fieldByName("PRICE")->asFloat(), 12.5);
}

// Six models: ids 1 and 2 have parent 0 and ids 3 to 6 have parent 17. The number in each name is
// 7 − id, so id 4 carries 3.
TEST_F(DatasetTest, ListConditionFilterLocateBookmarkAndSort) {
    for (int i = 1; i <= 6; ++i)
        connection.execute("INSERT INTO MODELS (ID_MODEL, ID_PARENT, NAME) VALUES (?, ?, ?)",
                           {i, i <= 2 ? 0 : 17, QString("Модель %1").arg(7 - i)});
    auto models = table("MODELS", "ID_MODEL", "GEN_MODELS_ID");
    models->setOrderBy("ID_MODEL");
    models->open();
    ASSERT_EQ(models->recordCount(), 6);

    // Four rows have parent 17; the added NAME condition drops id 6, which leaves 3.
    models->setFilter("(ID_PARENT = 17)");
    models->setFiltered(true);
    EXPECT_EQ(models->recordCount(), 4);
    models->setFilter("(" + models->filter() + ") AND (ID_PARENT = 17) AND (NAME <> 'Модель 1')");
    EXPECT_EQ(models->recordCount(), 3);
    // A filter that names an unknown column is refused with DatasetError as soon as it is set.
    EXPECT_THROW(models->setFilter("(NOPE = 1)"), DatasetError);
    models->setFiltered(false);
    models->setFilter("");
    EXPECT_EQ(models->recordCount(), 6);

    // A successful locate moves to the match (id 4), and a failed one leaves the cursor there; the
    // case-insensitive locate matches a name typed in lower case.
    EXPECT_TRUE(models->locate("NAME", "Модель 3"));
    EXPECT_EQ(models->fieldByName("ID_MODEL")->asInteger(), 4);
    const Dataset::Bookmark mark = models->bookmark();
    EXPECT_FALSE(models->locate("NAME", "нет такой"));
    EXPECT_EQ(models->fieldByName("ID_MODEL")->asInteger(), 4) << "a failed locate does not move";
    EXPECT_TRUE(models->locate("NAME", "модель 5", Dataset::CaseInsensitive));
    // The bookmark taken at id 4 brings the cursor back after the case-insensitive locate moved
    // it.
    models->gotoBookmark(mark);
    EXPECT_EQ(models->fieldByName("ID_MODEL")->asInteger(), 4);

    // sortRows reorders the rows already read by NAME, ascending and then descending, and the
    // current record stays id 4.
    models->sortRows(models->fieldByName("NAME"), true);
    EXPECT_EQ(models->rowValue(0, models->fieldByName("NAME")->index()).toString(), "Модель 1");
    EXPECT_EQ(models->fieldByName("ID_MODEL")->asInteger(), 4) << "the current record stays current";
    models->sortRows(models->fieldByName("NAME"), false);
    EXPECT_EQ(models->rowValue(0, models->fieldByName("NAME")->index()).toString(), "Модель 6");

    // The list condition limits what is read from the table: only ids 1 and 2 have parent 0.
    models->setListCondition("ID_PARENT = 0");
    EXPECT_EQ(models->recordCount(), 2);
}

TEST_F(DatasetTest, LargeTablesAreReadOnDemand) {
    for (int i = 1; i <= 250; ++i) connection.execute("INSERT INTO ORDERS (ID_ORDER, NUMBERS) VALUES (?, ?)", {i, i});
    auto orders = table("ORDERS", "ID_ORDER", "GEN_ORDERS_ID");
    orders->setOrderBy("ID_ORDER");
    // With a fetch block of 100, open reads only the first 100 of the 250 rows and leaves the rest
    // for later.
    orders->setFetchBlock(100);
    orders->open();
    EXPECT_EQ(orders->recordCount(), 100);
    EXPECT_TRUE(orders->canFetchMore());
    // setRecNo reads more rows to reach record 150; the index starts at 0, so that is id 151,
    // whose NUMBERS is also 151.
    orders->setRecNo(150);
    EXPECT_EQ(orders->fieldByName("NUMBERS")->asInteger(), 151);
    // last() reads the remaining rows, 250 in all, and stands at the end.
    orders->last();
    EXPECT_EQ(orders->recordCount(), 250);
    EXPECT_TRUE(orders->eof());
    connection.execute("UPDATE ORDERS SET CUSTOM_NAME = 'Новое имя' WHERE ID_ORDER = 250");
    // refreshRecord rereads only the current row and picks up the change made by another
    // statement; refresh rereads the list and stays on id 250.
    orders->refreshRecord();
    EXPECT_EQ(orders->fieldByName("CUSTOM_NAME")->asString(), "Новое имя");
    orders->refresh();
    EXPECT_EQ(orders->fieldByName("ID_ORDER")->asInteger(), 250) << "refresh keeps the current record";
}

// A list whose re-read fails keeps its rows, its position and its condition; a row that fails
// while being read on demand ends the reading, keeping the rows read before it.
TEST_F(DatasetTest, FailedReadsLeaveTheRowsAsTheyWere) {
    for (int i = 1; i <= 250; ++i) connection.execute("INSERT INTO ORDERS (ID_ORDER, NUMBERS) VALUES (?, ?)", {i, i});
    auto orders = table("ORDERS", "ID_ORDER", "GEN_ORDERS_ID");
    orders->setOrderBy("ID_ORDER");
    orders->setFetchBlock(100);
    orders->setListCondition("NUMBERS > 10");
    orders->open();
    // The condition NUMBERS > 10 makes id 11 the first row, so record 4 is id 15.
    orders->setRecNo(4);
    DataSource source(orders.get());
    RecordingLink link;
    link.setDataSource(&source);
    link.events.clear();

    // One condition names an unknown column and the other is cut short. Each must throw and keep
    // the old condition, the 100 rows read, the position and the unread rest, and send the link
    // nothing.
    for (const QString& condition : {QString("NO_SUCH_COLUMN = 1"), QString("NUMBERS >")}) {
        EXPECT_ANY_THROW(orders->setListCondition(condition)) << condition.toStdString();
        EXPECT_EQ(orders->listCondition(), "NUMBERS > 10");
        EXPECT_EQ(orders->recordCount(), 100);
        EXPECT_EQ(orders->fieldByName("ID_ORDER")->asInteger(), 15);
        EXPECT_TRUE(orders->canFetchMore());
    }
    EXPECT_TRUE(link.events.isEmpty()) << link.events.join(", ").toStdString();
    orders->refresh();
    EXPECT_EQ(orders->fieldByName("ID_ORDER")->asInteger(), 15) << "later reads use the kept condition";

    // Row 200 divides by zero (read in stored order, so rows are read as they are fetched): the
    // first block reads, the rest stops before it.
    auto unordered = table("ORDERS", "ID_ORDER", "GEN_ORDERS_ID");
    unordered->setFetchBlock(100);
    // The expression fails only at id 200, so all rows before it pass.
    unordered->setListCondition("(ID_ORDER - 200) / (ID_ORDER - 200) = 1");
    unordered->open();
    EXPECT_EQ(unordered->recordCount(), 100);
    EXPECT_ANY_THROW(unordered->fetchAll());
    // fetchAll keeps the 199 rows read before the failing one (ids 1 to 199), and the cursor then
    // counts as finished.
    EXPECT_EQ(unordered->recordCount(), 199);
    EXPECT_FALSE(unordered->canFetchMore()) << "a failed cursor is not read again";
}

// A field declared before open but missing from the table makes open throw, and the dataset stays
// closed.
TEST_F(DatasetTest, MissingDeclaredFieldFailsTheOpen) {
    auto orders = table("ORDERS", "ID_ORDER", "GEN_ORDERS_ID");
    orders->field("NO_SUCH_COLUMN");
    EXPECT_THROW(orders->open(), DatasetError);
    EXPECT_FALSE(orders->isActive());
}

TEST_F(DatasetTest, RowsComeAndGoAtTheirPositions) {
    for (const char* name : {"Бук", "Дуб", "Ясень"})
        connection.execute("INSERT INTO LATCHS (NAME, PRICE) VALUES (?, 1)", {QString::fromUtf8(name)});
    auto latchs = table("LATCHS");
    latchs->setOrderBy("NAME");
    DataSource source(latchs.get());
    RecordingLink link;
    link.setDataSource(&source);
    latchs->open();
    // Rows are ordered by NAME; record 1 is the middle one of the three.
    latchs->setRecNo(1);
    link.events.clear();

    // insert opens a row at position 1, ahead of the current record; cancel removes it there and
    // returns to the same record.
    latchs->insert();   // before the current row
    EXPECT_EQ(link.events.value(0), "inserted:1");
    latchs->cancel();
    EXPECT_TRUE(link.events.contains("removed:1")) << link.events.join(" ").toStdString();
    EXPECT_EQ(latchs->fieldByName("NAME")->asString(), "Дуб");

    link.events.clear();
    // append adds the row at position 3, after the three rows, and the post keeps it there with no
    // remove notice.
    latchs->append();
    latchs->fieldByName("NAME")->setValue("Клён");
    latchs->post();
    EXPECT_EQ(link.events.value(0), "inserted:3");
    EXPECT_FALSE(link.events.contains("removed:3"));

    link.events.clear();
    latchs->setRecNo(0);
    // Removing record 0 reports removed:0, and three of the four rows remain.
    latchs->remove();
    EXPECT_TRUE(link.events.contains("removed:0")) << link.events.join(" ").toStdString();
    EXPECT_EQ(latchs->recordCount(), 3);

    // A row deleted elsewhere disappears when its record is re-read.
    connection.execute("DELETE FROM LATCHS WHERE NAME = ?", {latchs->fieldByName("NAME")->asString()});
    link.events.clear();
    // refreshRecord finds the row gone and drops it from position 0, which leaves 2 rows.
    latchs->refreshRecord();
    EXPECT_EQ(link.events, QStringList{"removed:0"});
    EXPECT_EQ(latchs->recordCount(), 2);
}

// Disabling the master's controls silences its grid but not its detail: the doors follow each move
// at once, and enableControls then sends the grid one "changed".
TEST_F(DatasetTest, DetailFollowsItsMasterWhileControlsAreDisabled) {
    connection.execute("INSERT INTO ORDERS (ID_ORDER, NUMBERS) VALUES (1, 1)");
    connection.execute("INSERT INTO ORDERS (ID_ORDER, NUMBERS) VALUES (2, 2)");
    for (int i = 0; i < 3; ++i) connection.execute("INSERT INTO DOORS (ID_DOOR, ID_ORDER) VALUES (?, 1)", {10 + i});
    auto orders = table("ORDERS", "ID_ORDER", "GEN_ORDERS_ID");
    orders->setOrderBy("ID_ORDER");
    DataSource ordersSource(orders.get());
    RecordingLink grid;
    grid.setDataSource(&ordersSource);
    auto doors = table("DOORS", "ID_DOOR", "GEN_DOORS_ID");
    doors->setMasterSource(&ordersSource, "ID_ORDER", "ID_ORDER");
    orders->open();
    doors->open();
    ASSERT_EQ(doors->recordCount(), 3);
    grid.events.clear();

    orders->disableControls();
    orders->next();
    EXPECT_EQ(doors->recordCount(), 0) << "the detail follows at once";
    orders->prior();
    EXPECT_EQ(doors->recordCount(), 3);
    EXPECT_TRUE(grid.events.isEmpty()) << grid.events.join(" ").toStdString();
    orders->enableControls();
    EXPECT_EQ(grid.events, QStringList{"changed"});
}

// Reopening on another table rebuilds the field list and sends "layout"; a Field pointer kept from
// before stays usable, with index −1.
TEST_F(DatasetTest, FieldsOfOneTableLeaveWithIt) {
    auto any = table("LATCHS");
    DataSource source(any.get());
    RecordingLink link;
    link.setDataSource(&source);
    any->open();
    Field* price = any->fieldByName("PRICE");
    any->close();
    any->setTableName("CFG");
    link.events.clear();
    any->open();
    EXPECT_TRUE(link.events.contains("layout")) << link.events.join(" ").toStdString();
    EXPECT_EQ(any->findField("PRICE"), nullptr);
    EXPECT_EQ(price->index(), -1) << "a field kept by a window stays alive";
    EXPECT_NE(any->findField("NUMBERS"), nullptr);
}

// requireField on a closed dataset is checked at open, so the missing name makes open throw.
TEST_F(DatasetTest, BindingToAMissingFieldFailsAtSetUp) {
    auto latchs = table("LATCHS");
    latchs->requireField("PRICE");
    latchs->requireField("NO_SUCH");   // closed: checked when it opens
    EXPECT_THROW(latchs->open(), DatasetError);
    auto hinges = table("HINGES");
    hinges->open();
    // On an open dataset the check is made at once and ignores case; the error text must name the
    // missing field.
    EXPECT_EQ(hinges->requireField("price")->fieldName(), "PRICE");
    try {
        hinges->requireField("NO_SUCH");
        ADD_FAILURE() << "a missing field is accepted";
    } catch (const DatasetError& e) {
        EXPECT_TRUE(e.text().contains("NO_SUCH")) << e.text().toStdString();
    }
}

// No generator is given, so the key is set by hand; the server's refusal of a duplicate key and an
// unknown field name must both throw as DataError.
TEST_F(DatasetTest, OneErrorTypeForTheDataLayer) {
    auto orders = table("ORDERS", "ID_ORDER");
    orders->open();
    orders->append();
    orders->fieldByName("ID_ORDER")->setValue(1);
    orders->post();
    orders->append();
    orders->fieldByName("ID_ORDER")->setValue(1);   // the key taken: the server refuses
    EXPECT_THROW(orders->post(), DataError);
    EXPECT_THROW(orders->fieldByName("NO_SUCH"), DataError);
}

// A row posted once whatever throws after its statement: the dataset is in Browse, and
// nothing that follows writes the row again.
enum class ThrowAfterPost { CalculatedField, AfterPostHandler, Notification };

// A link that throws from dataSetChanged only when armed, so the change notice can be made to fail
// on demand.
class ThrowingLink : public DataLink {
public:
    bool armed = false;
    void dataSetChanged() override {
        if (armed) throw std::runtime_error("link failed");
    }
};

// Runs the same test once for each place the throw can come from.
class PostSafety : public DatasetTest, public testing::WithParamInterface<ThrowAfterPost> {};

// The throw comes after the row's statement has run: the state is already Browse, so the second
// post, checkBrowseMode and first() must write nothing more, and the table ends with one row.
TEST_P(PostSafety, RowIsWrittenOnceAndTheDatasetBrowses) {
    auto latchs = table("LATCHS");
    latchs->addCalculatedField("TWICE", FieldType::Float);
    bool armed = false;
    const auto fail = [&] {
        if (armed) throw std::runtime_error("handler failed");
    };
    latchs->onCalcFields = [&](Dataset& d) {
        if (GetParam() == ThrowAfterPost::CalculatedField && d.fieldByName("NAME")->asString() == "Готово") fail();
        d.fieldByName("TWICE")->setValue(d.fieldByName("PRICE")->asFloat() * 2);
    };
    latchs->afterPost = [&](Dataset&) {
        if (GetParam() == ThrowAfterPost::AfterPostHandler) fail();
    };
    DataSource source(latchs.get());
    ThrowingLink link;
    link.setDataSource(&source);
    latchs->open();
    latchs->append();
    latchs->fieldByName("PRICE")->setValue(7.0);
    latchs->fieldByName("NAME")->setValue("Готово");
    // Armed only now, so the calculations run by append and by the field sets above do not throw.
    armed = true;
    link.armed = GetParam() == ThrowAfterPost::Notification;
    EXPECT_THROW(latchs->post(), std::runtime_error);
    EXPECT_EQ(latchs->state(), DatasetState::Browse);
    armed = false;
    link.armed = false;
    latchs->post();
    latchs->checkBrowseMode();
    latchs->first();
    EXPECT_EQ(count("SELECT COUNT(*) FROM LATCHS"), 1);
    EXPECT_EQ(latchs->recordCount(), 1);
}

INSTANTIATE_TEST_SUITE_P(Throwing, PostSafety,
                         testing::Values(ThrowAfterPost::CalculatedField, ThrowAfterPost::AfterPostHandler,
                                         ThrowAfterPost::Notification));

// A bookmark to a deleted row must not land on a new row that took its memory and place.
TEST_F(DatasetTest, StaleBookmarkRefusesToLand) {
    for (const char* name : {"Бук", "Дуб"})
        connection.execute("INSERT INTO LATCHS (NAME, PRICE) VALUES (?, 1)", {QString::fromUtf8(name)});
    auto latchs = table("LATCHS");
    latchs->setOrderBy("NAME");
    latchs->open();
    latchs->last();
    const Dataset::Bookmark gone = latchs->bookmark();
    latchs->first();
    const Dataset::Bookmark kept = latchs->bookmark();
    latchs->last();
    latchs->remove();
    // New rows take the memory and the place of the deleted one.
    for (const char* name : {"Ель", "Ива"}) {
        latchs->append();
        latchs->fieldByName("NAME")->setValue(QString::fromUtf8(name));
        latchs->post();
    }
    // The stale bookmark is invalid, gotoBookmark throws, and the cursor stays on the last posted
    // row; an empty bookmark is not valid either.
    EXPECT_FALSE(latchs->bookmarkValid(gone));
    EXPECT_THROW(latchs->gotoBookmark(gone), DatasetError);
    EXPECT_EQ(latchs->fieldByName("NAME")->asString(), "Ива") << "a refused bookmark does not move";
    EXPECT_TRUE(latchs->bookmarkValid(kept));
    latchs->gotoBookmark(kept);
    EXPECT_EQ(latchs->fieldByName("NAME")->asString(), "Бук");
    EXPECT_FALSE(latchs->bookmarkValid(Dataset::Bookmark{}));
}

// Locate, sorting and the filter order values alike: for each probe the filter's "=" finds
// exactly the rows locate can land on, and sorted rows put "<" before them and ">" after.
struct Probe {
    const char* field;
    const char* literal;   // as the filter writes it
    QVariant value;        // as locate is given it
    int equal;             // rows equal to it
};

class ValueOrder : public DatasetTest, public testing::WithParamInterface<Probe> {};

// Seven orders: row 1 is all null, and the rest hold case variants of one name, a trailing space,
// an empty string, negative and very large sums, and two rows that share a date.
TEST_P(ValueOrder, LocateSortAndFilterAgree) {
    const QList<QList<QVariant>> rows{
        {1, QVariant(), QVariant(), QVariant()},
        {2, 2.0, QString("Дуб"), QDate(2026, 2, 1)},
        {3, 2.5, QString("дуб"), QDate(2026, 1, 31)},
        {4, 10.0, QString("ДУБ"), QDate(2025, 12, 31)},
        {5, -1.0, QString("Ёлка"), QDate(2026, 2, 1)},
        {6, 1e15, QString(""), QDate(2000, 1, 1)},
        {7, 9.99, QString("Дуб "), QDate(2026, 2, 2)},
    };
    // Each row's values go to ID_ORDER, SUMMA, CUSTOM_NAME and DATES in that order.
    for (const auto& r : rows)
        connection.execute("INSERT INTO ORDERS (ID_ORDER, SUMMA, CUSTOM_NAME, DATES) VALUES (?, ?, ?, ?)", r);
    const Probe& p = GetParam();
    const QString field = QString::fromLatin1(p.field);
    auto orders = table("ORDERS", "ID_ORDER");
    orders->setOrderBy("ID_ORDER");
    orders->open();
    const int id = orders->fieldByName("ID_ORDER")->index();
    // Lists ID_ORDER of each row as currently shown, whether filtered or sorted.
    const auto ids = [&] {
        QList<int> list;
        for (int i = 0; i < orders->recordCount(); ++i) list << orders->rowValue(i, id).toInt();
        return list;
    };
    // Sets the filter, reads the ids, then turns filtering off again, so the next call and locate
    // see all seven rows.
    const auto filtered = [&](const QString& op) {
        orders->setFilter(field + " " + op + " " + QString::fromUtf8(p.literal));
        orders->setFiltered(true);
        const QList<int> list = ids();
        orders->setFiltered(false);
        return list;
    };
    const QList<int> equal = filtered("="), less = filtered("<"), greater = filtered(">");
    EXPECT_EQ(equal.size(), p.equal);
    // The three lists must add up to seven, so every row, the null one included, is counted by one
    // of the comparisons.
    EXPECT_EQ(less.size() + equal.size() + greater.size(), rows.size());

    // locate must find a row exactly when the filter's "=" found one, and it must land on one of
    // those rows.
    const bool found = orders->locate(field, p.value);
    EXPECT_EQ(found, !equal.isEmpty());
    if (found) {
        EXPECT_TRUE(equal.contains(orders->fieldByName("ID_ORDER")->asInteger()));
    }

    orders->sortRows(orders->fieldByName(field), true);
    const QList<int> sorted = ids();
    for (int i = 0; i < sorted.size(); ++i) {
        // Index i picks its group: with 2 rows less and 1 equal, indexes 0–1 must be in less, 2 in
        // equal, and 3 onward in greater.
        const QList<int>& expected = i < less.size() ? less : (i < less.size() + equal.size() ? equal : greater);
        EXPECT_TRUE(expected.contains(sorted[i])) << "row " << i << " is " << sorted[i];
    }
}

// Each probe gives the filter SQL text and gives locate another form: a string with a decimal
// comma, digits grouped by spaces, an integer for a float column, or a date written as text.
INSTANTIATE_TEST_SUITE_P(
    EdgeValues, ValueOrder,
    testing::Values(Probe{"SUMMA", "2", 2, 1}, Probe{"SUMMA", "2.50", QString("2,5"), 1},
                    Probe{"SUMMA", "'10'", 10LL, 1}, Probe{"SUMMA", "NULL", QVariant(), 1},
                    Probe{"SUMMA", "1000000000000000", QString("1 000 000 000 000 000"), 1},
                    Probe{"SUMMA", "-1", -1.0, 1}, Probe{"SUMMA", "3", 3, 0},
                    Probe{"CUSTOM_NAME", "'Дуб'", QString("Дуб"), 1}, Probe{"CUSTOM_NAME", "''", QString(""), 1},
                    Probe{"CUSTOM_NAME", "NULL", QVariant(), 1}, Probe{"CUSTOM_NAME", "'Е'", QString("Е"), 0},
                    Probe{"DATES", "'01.02.2026'", QDate(2026, 2, 1), 2},
                    Probe{"DATES", "'2026-01-31'", QString("31.01.2026"), 1},
                    Probe{"DATES", "NULL", QVariant(), 1}, Probe{"DATES", "'2026-03-01'", QDate(2026, 3, 1), 0}));

} // namespace
