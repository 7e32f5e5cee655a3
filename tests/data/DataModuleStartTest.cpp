// The data module's start and the values it gives new rows, over a real embedded database.

#include "data/TFData.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

namespace {

// Each test gets a fresh embedded database from TestDatabase and a TFData module over its
// directory; db is declared before data, so it is built first and destroyed last.
class DataModuleStartTest : public testing::Test {
protected:
    // Connects the module to the test database by its path and leaves the two other connection
    // values empty.
    void connect() { data.connectDatabase({db.path(), QString(), QString()}); }
    // Reads the order counter straight from CFG through the module's own connection, so the test
    // sees what the table holds rather than what a dataset keeps; it returns the first column of
    // the first row as an int.
    int cfgNumbers() {
        return data.Conn1.query("SELECT NUMBERS FROM CFG").value(0).value(0).toInt();
    }

    TestDatabase db;
    TFData data{db.dir()};
};

// afterOpen is hooked on every dataset before connecting, so the names arrive in the order
// connectDatabase really opens them; T_Order and T_Doors must come after the configuration and
// lookup tables.
TEST_F(DataModuleStartTest, TablesOpenInTheirFixedOrder) {
    QStringList opened;
    for (Dataset* d : data.datasetsInOpenOrder())
        d->afterOpen = [&opened](Dataset& dataset) { opened << dataset.objectName(); };
    connect();
    EXPECT_EQ(opened, (QStringList{"T_Cfg", "T_Kor", "T_Inst", "T_Deliv", "T_Hand", "T_Obnal",
                                   "T_Latch", "T_Hinge", "T_Lock", "T_Glass", "T_Furn",
                                   "T_Sealants", "T_Model", "T_Order", "T_Doors"}));
}

// The order is appended and posted first, so the new door row has a posted master to belong to.
TEST_F(DataModuleStartTest, ANewDoorHasItsNewRecordValues) {
    connect();
    data.T_Order->append();
    data.T_Order->post();
    data.T_Doors->append();
    EXPECT_EQ(data.T_DoorsGLASS_KOEF->value(), QVariant(1.0));
    // These money and count fields must start as 0, not null, so sums over a fresh door meet no
    // nulls; the fields in the second loop stay null for the operator to fill.
    const char* zeros[] = {"SUM1",        "KOR_PRICE",    "SUM_KD",    "SUM_KW1",      "SUM_KW2",
                           "LATCH_SET",   "LATCH_SETSUM", "HINGE_SET", "HINGE_SETSUM", "LOCK_SET",
                           "LOCK_SETSUM", "SEALANT_NUM",  "SUM2",      "FURN_NUM",     "FURN_SUM",
                           "FLOOR",       "SUM3",         "SUM_ITOG"};
    for (const char* name : zeros) {
        const Field* f = data.T_Doors->fieldByName(name);
        EXPECT_FALSE(f->isNull()) << name;
        EXPECT_EQ(f->asFloat(), 0.0) << name;
    }
    for (const char* name : {"DH", "DW", "PRICE", "ROOM", "SUMD"}) {
        EXPECT_TRUE(data.T_Doors->fieldByName(name)->isNull()) << name;
    }
    data.T_Doors->cancel();
}

TEST_F(DataModuleStartTest, AFailedOrderPostLeavesTheNewOrderPending) {
    connect();
    // A trigger that raises on every ORDERS insert makes the server refuse the post.
    data.Conn1.execute("CREATE EXCEPTION E_REFUSED 'refused'");
    data.Conn1.execute(
        "CREATE TRIGGER T_REFUSE FOR ORDERS BEFORE INSERT AS BEGIN EXCEPTION E_REFUSED; END");
    const int counter = cfgNumbers();
    data.T_Order->append();
    // The number is set 5 past the counter, so the counter shows whether it was stored: it must
    // still read counter after the failure and counter + 5 after the later good post.
    data.T_OrderNUMBERS->setValue(counter + 5);
    EXPECT_ANY_THROW(data.T_Order->post());
    // After the failure the order stays in Insert with NewOrderPending still set, so the input is
    // kept and can be posted again.
    EXPECT_TRUE(data.NewOrderPending);
    EXPECT_EQ(data.T_Order->state(), DatasetState::Insert);
    EXPECT_EQ(cfgNumbers(), counter);

    // Posted at last, the order stores its number in the counter.
    data.Conn1.execute("DROP TRIGGER T_REFUSE");
    data.T_Order->post();
    EXPECT_FALSE(data.NewOrderPending);
    EXPECT_EQ(cfgNumbers(), counter + 5);
}

} // namespace
