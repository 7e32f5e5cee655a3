// Door pricing over a real embedded database: the roll-up of doors and order, its money rules,
// and the finishing area.

#include "order/DoorPricing.h"
#include "data/TFData.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using Values = std::map<QString, QVariant>;

// The amounts of the worked example: one door 2000 x 800 without threshold.
const Values WorkedDoor = {
    {"DH", 2000},
    {"DW", 800},
    {"POROG", 0},
    {"PRICE", 3250.50},
    {"GLASS_KOEF", 1.07},
    {"SUM_KW1", 420.00},
    {"KOR_PRICE", 1560.0},
    {"SUM_KD", 684.00},
    {"SUM_KW2", 420.00},
    {"KOR_OVAL_SUM", 0.0},
    {"KOR_ADDW_SUM", 0.0},
    {"SEALANT_SUM", 170.40},
    {"HINGE_SUM", 750.0},
    {"LOCK_SUM", 1890.0},
    {"HAND_SUM", 640.0},
    {"HINGE_SETSUM", 451.0},
    {"LOCK_SETSUM", 500.0},
    {"LATCH_SUM", 0.0},
    {"LATCH_SETSUM", 0.0},
    {"HAND_SETSUM", 0.0},
    {"PACKING_SUM", 0.0},
    {"FLOOR_SUM", 360.0},
    {"INSTALL_SUM", 2500.0},
    {"FURN_SUM", 1351.20},
};

// Each test gets its own database file; SetUp connects the data module to it before any dataset is
// used.
class DoorPricingTest : public testing::Test {
protected:
    void SetUp() override { data.connectDatabase({db.path(), QString(), QString()}); }

    // A new stored order with the given delivery.
    int addOrder(QVariant delivery = {}, QVariant deliverySum = {}) {
        // append puts T_Order into insert state, and post stores the row, after which ID_ORDER
        // holds the new order's key.
        data.T_Order->append();
        // A default QVariant stores NULL, which the order-total cases call an empty delivery.
        data.T_OrderDELIVERY->setValue(delivery);
        data.T_OrderDELIVERY_SUM->setValue(deliverySum);
        data.T_Order->post();
        return data.T_OrderID_ORDER->asInteger();
    }

    // A stored door of the current order; fields not given keep their new-record values.
    int addDoor(const Values& values) {
        data.T_Doors->append();
        // The map iterates in key order, so fields are set alphabetically by name, not in the
        // order the caller wrote them.
        for (const auto& [name, value] : values)
            data.T_Doors->fieldByName(name)->setValue(value);
        data.T_Doors->post();
        return data.T_DoorsID_DOOR->asInteger();
    }

    // A door stored with nothing but its keys: every amount empty.
    void addEmptyDoor(int order) {
        // Takes the next GEN_DOORS_ID value with a step of 1 and inserts the row through SQL
        // rather than through the dataset, so every other column stays NULL.
        const qint64 id = data.Conn1.generatorValue("GEN_DOORS_ID", 1);
        data.Conn1.execute("INSERT INTO DOORS (ID_DOOR, ID_ORDER) VALUES (?, ?)", {id, order});
        // refresh makes T_Doors read the row just inserted; EmptyDoorGetsZeroSubtotals then takes
        // the current record's key as this door.
        data.T_Doors->refresh();
    }

    QVariant stored(const QString& sql, const QList<QVariant>& params) {
        return data.Conn1.query(sql, params).value(0).value(0);
    }
    // Reads one stored column of one door from the database rather than from the dataset buffer,
    // so it checks what was posted. A NULL reads as 0.0.
    double doorColumn(int door, const char* column) {
        return stored(QString("SELECT %1 FROM DOORS WHERE ID_DOOR = ?").arg(column), {door})
            .toDouble();
    }
    QVariant summa(int order) {
        return stored("SELECT SUMMA FROM ORDERS WHERE ID_ORDER = ?", {order});
    }

    TestDatabase db;
    TFData data{db.dir()};
};

TEST_F(DoorPricingTest, WorkedExampleGivesItsSubtotalsAndTotal) {
    // DELIVERY 1 ticks delivery, so its 1500.00 sum enters the order total.
    const int order = addOrder(1, 1500.00);
    const int door = addDoor(WorkedDoor);

    DoorPricing::rollUp(data);

    // After the roll-up both datasets are back in browse state, with nothing left half-edited.
    EXPECT_EQ(data.T_Order->state(), DatasetState::Browse);
    EXPECT_EQ(data.T_Doors->state(), DatasetState::Browse);
    // The expected figures add up as follows. SUM1 = 1.6 m² × 3250.50 × 1.07 + 420 + 1560 =
    // 7544.856, rounded to 7544.86. SUMD = 684 + 420 + 170.40 = 1274.40. SUM2 = 750 + 1890 + 640 +
    // 451 + 500 = 4231. SUM3 = 360 + 2500 + 1351.20 = 4211.20. Their sum is 17261.46.
    const struct {
        const char* column;
        double expected;
    } columns[] = {{"SUM1", 7544.86},
                   {"SUMD", 1274.40},
                   {"SUM2", 4231.00},
                   {"SUM3", 4211.20},
                   {"SUM_ITOG", 17261.46}};
    for (const auto& c : columns) {
        // Each subtotal is checked both in the database and in the dataset buffer, so what is
        // stored and what is shown must match.
        EXPECT_EQ(doorColumn(door, c.column), c.expected) << c.column;
        EXPECT_EQ(data.T_Doors->fieldByName(c.column)->asFloat(), c.expected) << c.column;
    }
    // The order total is the door's 17261.46 plus the 1500.00 delivery.
    EXPECT_EQ(summa(order).toDouble(), 18761.46);

    // A second run gives the same figures.
    DoorPricing::rollUp(data);
    for (const auto& c : columns)
        EXPECT_EQ(doorColumn(door, c.column), c.expected) << c.column;
    EXPECT_EQ(summa(order).toDouble(), 18761.46);
}

// Each subtotal is cent-rounded by the stored value of its sum; the door total is their exact
// sum and the order total the doors plus the delivery.
struct RoundingCase {
    const char* name;
    Values door;
    const char* column;
    double expected;
};

// PrintTo gives gtest the case name when it prints a parameter, instead of a byte dump of the
// struct.
void PrintTo(const RoundingCase& c, std::ostream* os) {
    *os << c.name;
}

class DoorRounding : public DoorPricingTest, public testing::WithParamInterface<RoundingCase> {};

TEST_P(DoorRounding, SubtotalGoesByTheStoredValueOfItsSum) {
    const RoundingCase& c = GetParam();
    // Delivery 0 is unticked, so its 999.0 sum must not reach the order total.
    const int order = addOrder(0, 999.0);
    const int door = addDoor(c.door);
    DoorPricing::rollUp(data);
    EXPECT_EQ(doorColumn(door, c.column), c.expected);
    // The four stored subtotals are summed and compared as Money, so double noise in the sum does
    // not count.
    const double total = doorColumn(door, "SUM1") + doorColumn(door, "SUMD") +
                         doorColumn(door, "SUM2") + doorColumn(door, "SUM3");
    EXPECT_EQ(Money::fromDouble(doorColumn(door, "SUM_ITOG")), Money::fromDouble(total));
    // Delivery cleared: its sum does not enter the order total.
    EXPECT_EQ(Money::fromVariant(summa(order)), Money::fromDouble(doorColumn(door, "SUM_ITOG")));
}

// Which side of the half cent a value falls on as stored decides its rounding, as each case name
// says; the split case reaches the same 1234.565 from two parts. In LeafProductUnrounded, 1.6 ×
// 1000 × 1.0000031 = 1600.00496 gives 1600.00, and an empty GLASS_KOEF leaves only SUM_KW1 in
// SUM1.
INSTANTIATE_TEST_SUITE_P(
    Cases, DoorRounding,
    testing::Values(
        RoundingCase{"HalfCentBelow", {{"SUM_KD", 2.675}}, "SUMD", 2.67},
        RoundingCase{"HalfCentAbove", {{"HINGE_SUM", 1234.565}}, "SUM2", 1234.57},
        RoundingCase{
            "SplitHalfCentAbove", {{"HINGE_SUM", 1000.5}, {"LOCK_SUM", 234.065}}, "SUM2", 1234.57},
        RoundingCase{"ExactHalfToEven", {{"PACKING_SUM", 0.005}}, "SUM3", 0.00},
        RoundingCase{"FinishingAsDouble", {{"FURN_SUM", 10.005}}, "SUM3", 10.01},
        RoundingCase{"LeafProductUnrounded",
                     {{"DH", 2000}, {"DW", 800}, {"PRICE", 1000.0}, {"GLASS_KOEF", 1.0000031}},
                     "SUM1",
                     1600.00},
        RoundingCase{"EmptyGlassCoefficientNoLeaf",
                     {{"DH", 2000},
                      {"DW", 800},
                      {"PRICE", 1000.0},
                      {"GLASS_KOEF", QVariant()},
                      {"SUM_KW1", 10.0}},
                     "SUM1",
                     10.00}),
    [](const testing::TestParamInfo<RoundingCase>& info) { return info.param.name; });

struct DeliveryCase {
    const char* name;
    QVariant delivery;
    QVariant deliverySum;
    int doors;
    double expected;
};

void PrintTo(const DeliveryCase& c, std::ostream* os) {
    *os << c.name;
}

class OrderTotal : public DoorPricingTest, public testing::WithParamInterface<DeliveryCase> {};

TEST_P(OrderTotal, IsTheDoorsPlusTheDeliveryWhenTicked) {
    const DeliveryCase& c = GetParam();
    const int order = addOrder(c.delivery, c.deliverySum);
    for (int i = 0; i < c.doors; ++i)
        addDoor({{"SUM_KW1", 100.125 * (i + 1)}, {"FURN_SUM", 0.333}});
    DoorPricing::rollUp(data);
    // With three doors, 100.12 + 200.25 + 300.37 + 3 × 0.33 = 601.73, and a ticked delivery of
    // 250.55 makes 852.28. An empty flag or an empty sum counts as no delivery.
    EXPECT_EQ(Money::fromVariant(summa(order)), Money::fromDouble(c.expected));
    EXPECT_EQ(data.T_Order->state(), DatasetState::Browse);
    // When there are doors, the roll-up leaves T_Doors at its end: eof is set and recNo is the
    // last door's, counted from 0.
    if (c.doors > 0) {
        EXPECT_TRUE(data.T_Doors->eof());
        EXPECT_EQ(data.T_Doors->recNo(), c.doors - 1);
    }
}

// Door i: SUM1 = 100.125 (i + 1) cent-rounded by its stored value (100.12, 200.25, 300.37),
// SUM3 = 0.33.
INSTANTIATE_TEST_SUITE_P(
    Cases, OrderTotal,
    testing::Values(DeliveryCase{"NoDoorsDelivery", 1, 1500.0, 0, 1500.00},
                    DeliveryCase{"NoDoorsNoDelivery", 0, 1500.0, 0, 0.00},
                    DeliveryCase{"NoDoorsEmptyDelivery", QVariant(), 1500.0, 0, 0.00},
                    DeliveryCase{"NoDoorsEmptySum", 1, QVariant(), 0, 0.00},
                    DeliveryCase{"ThreeDoorsDelivery", 1, 250.55, 3, 852.28},
                    DeliveryCase{"ThreeDoorsNoDelivery", 0, 250.55, 3, 601.73}),
    [](const testing::TestParamInfo<DeliveryCase>& info) { return info.param.name; });

TEST_F(DoorPricingTest, EmptyDoorGetsZeroSubtotals) {
    const int order = addOrder();
    addEmptyDoor(order);
    // addEmptyDoor leaves T_Doors on the new row after refresh, so its key is read from the
    // dataset.
    const int door = data.T_DoorsID_DOOR->asInteger();
    DoorPricing::rollUp(data);
    for (const char* column : {"SUM1", "SUMD", "SUM2", "SUM3", "SUM_ITOG"}) {
        const QVariant v =
            stored(QString("SELECT %1 FROM DOORS WHERE ID_DOOR = ?").arg(column), {door});
        // Empty amounts must come out as stored zeros, not as NULL.
        EXPECT_FALSE(v.isNull()) << column;
        EXPECT_EQ(v.toDouble(), 0.0) << column;
    }
    EXPECT_EQ(summa(order).toDouble(), 0.0);
}

TEST_F(DoorPricingTest, NewOrderIsStoredWithItsNumberByTheRollUp) {
    // The counter in CFG is set to 41 through SQL, and refresh makes T_Cfg read the new value.
    data.Conn1.execute("UPDATE CFG SET NUMBERS = 41");
    data.T_Cfg->refresh();
    // The order is appended but not posted, so the roll-up itself has to store it.
    data.T_Order->append();
    data.T_OrderDELIVERY->setValue(1);
    data.T_OrderDELIVERY_SUM->setValue(300.0);
    DoorPricing::rollUp(data);
    const int order = data.T_OrderID_ORDER->asInteger();
    EXPECT_GT(order, 0);
    EXPECT_EQ(summa(order).toDouble(), 300.0);
    // The new order takes the next number, 42, and the counter in CFG is advanced to it.
    EXPECT_EQ(stored("SELECT NUMBERS FROM ORDERS WHERE ID_ORDER = ?", {order}).toInt(), 42);
    EXPECT_EQ(stored("SELECT NUMBERS FROM CFG", {}).toInt(), 42);
}

TEST_F(DoorPricingTest, DoorBeingEditedIsPostedBeforeItIsPriced) {
    const int order = addOrder();
    const int door = addDoor({});
    // The door is left in edit state with an unposted LOCK_SUM.
    data.T_Doors->edit();
    data.T_Doors->fieldByName("LOCK_SUM")->setValue(1890.0);
    DoorPricing::rollUp(data);
    EXPECT_EQ(doorColumn(door, "LOCK_SUM"), 1890.0);
    // The pending 1890.0 was posted before pricing, so it reaches SUM2 and the order total.
    EXPECT_EQ(doorColumn(door, "SUM2"), 1890.0);
    EXPECT_EQ(summa(order).toDouble(), 1890.0);
}

TEST_F(DoorPricingTest, FailingPostStopsTheRollUpAtThatDoor) {
    const int order = addOrder(1, 100.0);
    data.T_Order->edit();
    // SUMMA is set by hand to 55.0, so an unchanged value later shows that the roll-up did not
    // write the order.
    data.T_OrderSUMMA->setValue(55.0);
    data.T_Order->post();
    const int cheap = addDoor({{"SUM_KW1", 500.0}});
    const int dear = addDoor({{"SUM_KW1", 2000.0}});
    const int after = addDoor({{"SUM_KW1", 300.0}});
    // The check makes any door with a SUM_ITOG of 1000 or more fail to post; dear's 2000.0 trips
    // it.
    data.Conn1.execute("ALTER TABLE DOORS ADD CONSTRAINT CK_TEST_DEAR CHECK (SUM_ITOG < 1000)");

    EXPECT_ANY_THROW(DoorPricing::rollUp(data));

    // cheap was priced and stored before the failure, while dear and after still hold 0 in the
    // database.
    EXPECT_EQ(doorColumn(cheap, "SUM_ITOG"), 500.0);
    EXPECT_EQ(doorColumn(dear, "SUM_ITOG"), 0.0);
    EXPECT_EQ(doorColumn(after, "SUM_ITOG"), 0.0);
    // The failing door stays as the current record in edit state, and its buffer holds the
    // unposted total of 2000.0.
    EXPECT_EQ(data.T_Doors->state(), DatasetState::Edit);
    EXPECT_EQ(data.T_DoorsID_DOOR->asInteger(), dear);
    EXPECT_EQ(data.T_Doors->fieldByName("SUM_ITOG")->asFloat(), 2000.0);
    // The order total is written neither to the database nor to the dataset.
    EXPECT_EQ(summa(order).toDouble(), 55.0);
    EXPECT_EQ(data.T_OrderSUMMA->asFloat(), 55.0);
    // cancel drops the unposted edit, so no pending change is left when the fixture is destroyed.
    data.T_Doors->cancel();
}

// ---------------------------------------------------------------- finishing area

TEST_F(DoorPricingTest, FinishingAreaOfTheExample) {
    // A material at 300.00: 4.504 m² × 300.00 = 1351.20, the FURN_SUM expected below.
    data.T_Furn->append();
    data.T_Furn->fieldByName("NAME")->setValue("Лак");
    data.T_Furn->fieldByName("PRICE")->setValue(300.00);
    data.T_Furn->post();
    addOrder();
    addDoor({{"DH", 2000},
             {"DW", 800},
             {"POROG", 0},
             {"PRICE", 1.0},
             {"KW1", 70},
             {"KW2", 70},
             {"KD", 15},
             {"KOR_D", 70}});
    // The door is put back in edit state before applyFinishingArea sets FURN_NUM and FURN_SUM in
    // its buffer.
    data.T_Doors->edit();

    const DoorPricing::FinishingAreas areas = DoorPricing::applyFinishingArea(data);

    // Areas are in square millimetres. The expected values fit these sums: leaf = 2 × 2000 × 800 +
    // 2 × (2000 + 800) × 40 = 3424000; casing = (2 × 2000 + 800) × (70 + 70) = 672000; frame = (2
    // × 2000 + 800) × (70 + 15) = 408000.
    EXPECT_EQ(areas.leaf, 3424000);
    EXPECT_EQ(areas.casing, 672000);
    EXPECT_EQ(areas.frame, 408000);
    // FURN_NUM is the total in square metres: (3424000 + 672000 + 408000) / 1000000 = 4.504.
    EXPECT_DOUBLE_EQ(data.T_Doors->fieldByName("FURN_NUM")->asFloat(), 4.504);
    EXPECT_EQ(Money::fromDouble(data.T_Doors->fieldByName("FURN_SUM")->asFloat()),
              Money::fromDouble(1351.20));
    const QStringList lines = DoorPricing::finishingLines(areas);
    EXPECT_EQ(lines, (QStringList{"Площадь полотна,м2   = 3.424", "Площадь обналички,м2 = 0.672",
                                  "Площадь коробки,м2   = 0.408"}));
    // Each label is padded, so the = sign sits at index 21 on every line.
    for (const QString& line : lines)
        EXPECT_EQ(line.indexOf('='), 21) << line.toStdString();
}

struct AreaCase {
    const char* name;
    Values door;
    // leaf, casing and frame are in square millimetres; squareMetres is their total in m², rounded
    // to thousandths.
    qint64 leaf, casing, frame;
    double squareMetres;
};

void PrintTo(const AreaCase& c, std::ostream* os) {
    *os << c.name;
}

class FinishingArea : public DoorPricingTest, public testing::WithParamInterface<AreaCase> {};

TEST_P(FinishingArea, FromTheDoorSizes) {
    const AreaCase& c = GetParam();
    addOrder();
    addDoor(c.door);
    const DoorPricing::FinishingAreas a = DoorPricing::finishingAreas(data);
    EXPECT_EQ(a.leaf, c.leaf);
    EXPECT_EQ(a.casing, c.casing);
    EXPECT_EQ(a.frame, c.frame);
    // EXPECT_DOUBLE_EQ allows a few ULPs, since squareMetres is a double derived by division.
    EXPECT_DOUBLE_EQ(a.squareMetres(), c.squareMetres);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FinishingArea,
    testing::Values(
        AreaCase{"NoLeafWithoutPrice",
                 {{"DH", 2000}, {"DW", 800}, {"KW1", 70}, {"KW2", 70}, {"KD", 15}, {"KOR_D", 70}},
                 0,
                 672000,
                 408000,
                 1.08},
        AreaCase{
            "ThresholdAddsAWidthToTheFrame",
            {{"DH", 2000}, {"DW", 800}, {"POROG", 1}, {"KD", 15}, {"KOR_D", 70}, {"KOR_W", 10}},
            0,
            0,
            5600 * 105,
            0.588},
        AreaCase{"EmptyDoor", {}, 0, 0, 0, 0.0},
        AreaCase{"ThousandthRounding",
                 {{"DH", 1001}, {"DW", 1}, {"PRICE", 5.0}},
                 2002 + 1002 * 80,
                 0,
                 0,
                 0.082}),
    [](const testing::TestParamInfo<AreaCase>& info) { return info.param.name; });

TEST(FinishingLines, EmptyAreasShowZero) {
    // Default-constructed areas print a bare 0 on the leaf line, with no decimal places, unlike
    // the 3.424 of the example.
    EXPECT_EQ(DoorPricing::finishingLines({}).first(), "Площадь полотна,м2   = 0");
}

} // namespace
