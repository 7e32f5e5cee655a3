// The data module's rules over a real embedded database.

#include "data/TFData.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TestDatabase.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <optional>

namespace {

// Each test gets a fresh TestDatabase and a TFData working in its folder. db is declared before
// data, so it exists when data{db.dir()} is built. SetUp connects, so every test starts with the
// datasets open.
class TFDataTest : public testing::Test {
protected:
    void SetUp() override { connect(); }

    // Only the database path is given; the other two fields stay empty.
    void connect() { data.connectDatabase({db.path(), QString(), QString()}); }

    // Reads the counter straight from the table through Conn1, so it shows what was stored, not
    // what T_Cfg holds.
    int cfgNumbers() { return data.Conn1.query("SELECT NUMBERS FROM CFG").value(0).value(0).toInt(); }

    // T_Cfg is refreshed after the write so the dataset holds the new counter before the next
    // order is appended.
    void setCfgNumbers(int n) {
        data.Conn1.execute("UPDATE CFG SET NUMBERS = ?", {n});
        data.T_Cfg->refresh();
    }

    TestDatabase db;
    TFData data{db.dir()};
};

TEST_F(TFDataTest, OpensEveryTableAfterConnecting) {
    for (Dataset* d : data.datasetsInOpenOrder()) EXPECT_TRUE(d->isActive()) << d->objectName().toStdString();
    EXPECT_EQ(data.connectionPath(), db.path());
}

// A new order proposes the stored counter plus one. With 41 stored, append gives 42, today's date
// and status 0, and posting writes 42 back.
TEST_F(TFDataTest, NewOrderProposesTheNextNumberAndPostingStoresIt) {
    setCfgNumbers(41);
    data.T_Order->append();
    EXPECT_EQ(data.T_OrderNUMBERS->asInteger(), 42);
    EXPECT_EQ(data.T_OrderDATES->asDate(), QDate::currentDate());
    EXPECT_EQ(data.T_OrderSTATUS->asInteger(), 0);
    EXPECT_TRUE(data.NewOrderPending);
    data.T_Order->post();
    EXPECT_FALSE(data.NewOrderPending);
    EXPECT_EQ(cfgNumbers(), 42);

    // A typed number is stored, and the next order follows it.
    data.T_Order->append();
    data.T_OrderNUMBERS->setValue(100);
    data.T_Order->post();
    EXPECT_EQ(cfgNumbers(), 100);
    data.T_Order->append();
    EXPECT_EQ(data.T_OrderNUMBERS->asInteger(), 101);

    // Cancelling leaves the counter, and the same number is proposed again.
    data.T_Order->cancel();
    EXPECT_FALSE(data.NewOrderPending);
    EXPECT_EQ(cfgNumbers(), 100);
    data.T_Order->append();
    EXPECT_EQ(data.T_OrderNUMBERS->asInteger(), 101);
    data.T_Order->cancel();

    // Changing an existing order never touches the counter.
    data.T_Order->first();
    data.T_Order->edit();
    data.T_OrderNUMBERS->setValue(7);
    data.T_Order->post();
    EXPECT_EQ(cfgNumbers(), 100);
}

// With no CFG row the proposal starts at 1, and posting inserts exactly one CFG row that holds it.
TEST_F(TFDataTest, EmptyCfgGivesNumberOneAndPostingCreatesTheRow) {
    data.Conn1.execute("DELETE FROM CFG");
    data.T_Cfg->refresh();
    data.T_Order->append();
    EXPECT_EQ(data.T_OrderNUMBERS->asInteger(), 1);
    data.T_Order->post();
    const auto rows = data.Conn1.query("SELECT NUMBERS FROM CFG");
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].value(0).toInt(), 1);
}

// What makes posting a new order fail, before or after its row is written.
struct NewOrderFailureCase {
    const char* name;
    const char* ddl;  // run before connecting, or nullptr
    bool lockCfgRow;  // another connection holds the CFG row in an open transaction
};

// Runs the failure test once per NewOrderFailureCase, named after the case.
class NewOrderUnitTest : public TFDataTest,
                         public testing::WithParamInterface<NewOrderFailureCase> {};

// The order and the counter land together or not at all: when either step fails neither is
// stored, the order keeps its input in insert, NewOrderPending stays set and T_Cfg is out of
// edit with the stored counter. Once the cause is gone the same order posts.
TEST_P(NewOrderUnitTest, FailureStoresNeitherTheOrderNorTheCounter) {
    const NewOrderFailureCase& c = GetParam();
    // The counter is set while connected, so every case starts from 41.
    setCfgNumbers(41);
    // The data module is disconnected while the other connection runs the case's DDL. It
    // reconnects afterwards so its datasets open over the changed tables.
    data.disconnectDatabase();
    fb::Connection other;
    other.open(db.params());
    if (c.ddl) other.execute(QString::fromUtf8(c.ddl));
    connect();
    std::optional<fb::Transaction> lock;
    // The open transaction keeps the CFG row updated until lock is reset, so the data module's
    // counter update meets a locked row.
    if (c.lockCfgRow) {
        lock.emplace(other);
        other.execute("UPDATE CFG SET NAME = 'занято'");
    }
    const auto orders = [&] {
        return data.Conn1.query("SELECT COUNT(*) FROM ORDERS").value(0).value(0).toInt();
    };
    const int before = orders();

    data.T_Order->append();
    data.T_OrderNUMBERS->setValue(100);
    data.T_OrderCUSTOM_NAME->setValue(QStringLiteral("Петров"));
    EXPECT_THROW(data.T_Order->post(), std::exception);

    EXPECT_EQ(before, orders());
    EXPECT_EQ(41, cfgNumbers());
    EXPECT_TRUE(data.NewOrderPending);
    EXPECT_EQ(DatasetState::Browse, data.T_Cfg->state());
    EXPECT_EQ(41, data.T_CfgNUMBERS->asInteger());
    EXPECT_EQ(DatasetState::Insert, data.T_Order->state());
    EXPECT_EQ(100, data.T_OrderNUMBERS->asInteger());
    EXPECT_EQ(QStringLiteral("Петров"), data.T_OrderCUSTOM_NAME->asString());

    // Resetting lock ends the other transaction. 99 lies under each case's limit of 100, so the
    // same pending order now posts and the counter follows it to 99.
    lock.reset();
    data.T_OrderNUMBERS->setValue(99);
    data.T_Order->post();
    EXPECT_FALSE(data.NewOrderPending);
    EXPECT_EQ(99, cfgNumbers());
    EXPECT_EQ(99, data.T_CfgNUMBERS->asInteger());
    EXPECT_EQ(before + 1, orders());
    EXPECT_EQ(1, data.Conn1
                     .query("SELECT COUNT(*) FROM ORDERS WHERE NUMBERS = 99 AND CUSTOM_NAME = ?",
                            {QStringLiteral("Петров")})
                     .value(0)
                     .value(0)
                     .toInt());
}

// Three cases make the CFG counter update fail, through a CHECK, a BEFORE UPDATE trigger or a row
// lock. The fourth makes the order's own insert fail through a CHECK on ORDERS.
INSTANTIATE_TEST_SUITE_P(
    Cases, NewOrderUnitTest,
    testing::Values(
        NewOrderFailureCase{"counterRefusedByACheck",
                            "ALTER TABLE CFG ADD CONSTRAINT CFG_NUMBERS_LIMIT CHECK (NUMBERS < 100)",
                            false},
        NewOrderFailureCase{"counterRefusedByATrigger",
                            "CREATE TRIGGER CFG_GUARD FOR CFG BEFORE UPDATE AS BEGIN "
                            "IF (NEW.NUMBERS >= 100) THEN NEW.PASS = 'слишком длинный пароль'; END",
                            false},
        NewOrderFailureCase{"counterRowLockedByAnotherConnection", nullptr, true},
        NewOrderFailureCase{"orderRefused",
                            "ALTER TABLE ORDERS ADD CONSTRAINT ORDERS_NUMBERS_LIMIT CHECK "
                            "(NUMBERS < 100)",
                            false}),
    [](const auto& info) { return std::string(info.param.name); });

// The calculated STAT field follows STATUS through the shared status table: 5 gives empty text and
// NULL reads as the new status.
TEST_F(TFDataTest, StatusTexts) {
    const struct {
        QVariant status;
        const char* text;
    } cases[] = {{0, "Новый"}, {10, "Рабочий"}, {20, "Завершен"}, {5, ""}, {QVariant(), "Новый"}};
    data.T_Order->append();
    for (const auto& c : cases) {
        data.T_OrderSTATUS->setValue(c.status);
        EXPECT_EQ(data.T_OrderSTAT->asString(), QString::fromUtf8(c.text)) << c.status.toString().toStdString();
    }
    data.T_Order->cancel();
}

// The inputs are QVariant so a case can leave a field NULL; the four doubles are the expected
// calculated values.
struct DoorCase {
    const char* name;
    QVariant dh, dw, porog, price, koef, korPrice, sumKd;
    double ds, dp, doorSum, korSumAll;
};

// The expected values fit these traces. In "plain", 2000 by 800 gives DS 1.6 and DOOR_SUM 1920,
// which is 1.6 times 1000 times 1.2. In "thousandth", 1.614025 comes back as 1.614. KOR_SUMALL is
// KOR_PRICE plus SUM_KD with NULL taken as 0, giving 150.5 and 100. Without GLASS_KOEF the sum is
// 0.
TEST_F(TFDataTest, DoorCalculatedFields) {
    const DoorCase cases[] = {
        {"plain", 2000, 800, 0, 1000.0, 1.2, QVariant(), 150.5, 1.6, 4.8, 1920.0, 150.5},
        {"threshold", 2000, 800, 1, 1000.0, 1.0, 100.0, 0.0, 1.6, 5.6, 1600.0, 100.0},
        {"thousandth", 2005, 805, 0, 0.0, 1.0, 0.0, 0.0, 1.614, 4.815, 0.0, 0.0},
        {"no koef", 2000, 800, 0, 1000.0, QVariant(), 0.0, 0.0, 1.6, 4.8, 0.0, 0.0},
        {"empty", QVariant(), QVariant(), QVariant(), QVariant(), 1.0, QVariant(), QVariant(), 0, 0, 0, 0},
    };
    // The door needs a posted order above it, and once posted its ID_ORDER must match that order.
    data.T_Order->append();
    data.T_Order->post();
    data.T_Doors->append();
    for (const DoorCase& c : cases) {
        SCOPED_TRACE(c.name);
        data.T_DoorsDH->setValue(c.dh);
        data.T_DoorsDW->setValue(c.dw);
        data.T_DoorsPOROG->setValue(c.porog);
        data.T_DoorsPRICE->setValue(c.price);
        data.T_DoorsGLASS_KOEF->setValue(c.koef);
        data.T_DoorsKOR_PRICE->setValue(c.korPrice);
        data.T_DoorsSUM_KD->setValue(c.sumKd);
        EXPECT_DOUBLE_EQ(data.T_DoorsDS->asFloat(), c.ds);
        EXPECT_DOUBLE_EQ(data.T_DoorsDP->asFloat(), c.dp);
        EXPECT_EQ(data.T_DoorsDOOR_SUM->asMoney(), Money::fromDouble(c.doorSum));
        EXPECT_EQ(data.T_DoorsKOR_SUMALL->asMoney(), Money::fromDouble(c.korSumAll));
    }
    // The row now holds the "empty" case plus KOR_PRICE 1234.5. KOR_SUMALL shows the value as
    // stored, while DOOR_SUM, being 0, shows two decimals.
    data.T_DoorsKOR_PRICE->setValue(1234.5);
    EXPECT_EQ(data.T_DoorsKOR_SUMALL->displayText(), "1234.5");
    EXPECT_EQ(data.T_DoorsDOOR_SUM->displayText(), "0.00");
    data.T_Doors->post();
    EXPECT_EQ(data.T_DoorsID_ORDER->asInteger(), data.T_OrderID_ORDER->asInteger());
}

// NAMEFULL joins NAME, a comma and a space, and MATERIAL, then cuts the result to twenty
// characters. "70, " leaves room for sixteen letters of the material, and with NAME cleared ", "
// leaves eighteen.
TEST_F(TFDataTest, CasingNameIsWidthCommaMaterialCutToTwenty) {
    data.T_Obnal->append();
    data.T_ObnalNAME->setValue(70);
    data.T_ObnalMATERIAL->setValue("сосна");
    EXPECT_EQ(data.T_ObnalNAMEFULL->asString(), "70, сосна");
    data.T_ObnalMATERIAL->setValue("массив дуба беленого");
    EXPECT_EQ(data.T_ObnalNAMEFULL->asString(), "70, массив дуба беле");
    data.T_ObnalNAME->clear();
    EXPECT_EQ(data.T_ObnalNAMEFULL->asString(), ", массив дуба белено");
    data.T_Obnal->cancel();
}

// Q_Upd runs each statement of the script, logs each failing one and goes on, so the valid insert
// between them still lands. The log is seeded with an earlier line to show that entries are
// appended, and each entry starts with today's date as dd.MM.yyyy.
TEST_F(TFDataTest, FailingScriptStatementsAreLoggedInOrderAndSkipped) {
    const QString log = QDir(db.dir()).absoluteFilePath("err.log");
    QFile::remove(log);
    {
        QFile old(log);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("earlier entry\r\n");
    }
    data.Q_Upd("INSERT INTO NO_TABLE VALUES (1);\n"
               "INSERT INTO LATCHS (NAME, PRICE) VALUES ('После', 1);\n"
               "UPDATE NO_TABLE2\nSET X = 1;\n");
    EXPECT_EQ(data.Conn1.query("SELECT COUNT(*) FROM LATCHS WHERE NAME = 'После'").value(0).value(0).toInt(), 1);
    QFile file(log);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(text.endsWith("\r\n"));
    const QStringList lines = text.split("\r\n");
    EXPECT_EQ(lines.first(), "earlier entry");
    const QString today = QDate::currentDate().toString("dd.MM.yyyy");
    QStringList entries;
    for (const QString& line : lines)
        if (line.startsWith(today)) entries << line;
    ASSERT_EQ(entries.size(), 2);
    EXPECT_TRUE(text.indexOf("NO_TABLE VALUES") < text.indexOf("UPDATE NO_TABLE2"));
    EXPECT_TRUE(text.contains("UPDATE NO_TABLE2\r\nSET X = 1")) << "a statement spans lines as written";
    EXPECT_FALSE(text.contains("\n\n"));
}

// upd1 and upd2 scripts run in name order regardless of case. UPD1 sets 5, skips its failing
// insert and adds 1 to make 6, then upd2 multiplies by 10 to make 60. notes.sql never runs.
TEST_F(TFDataTest, UpgradeScriptsRunInNameOrderAndAreRetired) {
    data.disconnectDatabase();
    const QDir dir(db.dir());
    auto write = [&](const QString& name, const QByteArray& text) {
        QFile f(dir.absoluteFilePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    };
    write("upd2.sql", "UPDATE CFG SET NUMBERS = NUMBERS * 10;");
    write("UPD1.SQL", "UPDATE CFG SET NUMBERS = 5;\nINSERT INTO NOPE VALUES (1);\nUPDATE CFG SET NUMBERS = NUMBERS + 1;");
    write("upd2.OLD", "old");
    write("notes.sql", "UPDATE CFG SET NUMBERS = 999;");
    connect();
    EXPECT_EQ(cfgNumbers(), 60) << "upd1 then upd2, the failing statement skipped";
    // Each script is retired under its own name with the extension .OLD, and the existing upd2.OLD
    // is replaced by the retired script.
    EXPECT_TRUE(dir.exists("UPD1.OLD"));
    EXPECT_TRUE(dir.exists("upd2.OLD"));
    EXPECT_FALSE(dir.exists("UPD1.SQL"));
    EXPECT_FALSE(dir.exists("upd2.sql"));
    QFile retired(dir.absoluteFilePath("upd2.OLD"));
    ASSERT_TRUE(retired.open(QIODevice::ReadOnly));
    EXPECT_NE(retired.readAll(), QByteArray("old"));
    EXPECT_TRUE(dir.exists("notes.sql"));
    EXPECT_TRUE(dir.exists("err.log"));
}

// The stored PASS value is handed to checkPassword. A false answer makes connect throw
// WrongPassword and leaves the module disconnected; a true one lets it connect.
TEST_F(TFDataTest, PasswordCheck) {
    data.disconnectDatabase();
    data.Conn1.open(db.params());
    data.Conn1.execute("UPDATE CFG SET PASS = '000125C6'");
    data.Conn1.close();
    QString asked;
    data.checkPassword = [&](const QString& stored) {
        asked = stored;
        return false;
    };
    EXPECT_THROW(connect(), WrongPassword);
    EXPECT_EQ(asked, "000125C6");
    EXPECT_FALSE(data.connected());
    data.checkPassword = [](const QString&) { return true; };
    connect();
    EXPECT_TRUE(data.connected());
}

// showConnection receives empty text on disconnect and the lower-cased path on connect.
TEST_F(TFDataTest, ConnectionPaneFollowsTheConnection) {
    QStringList shown;
    data.showConnection = [&](const QString& text) { shown << text; };
    data.disconnectDatabase();
    connect();
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[0], "");
    EXPECT_EQ(shown[1], db.path().toLower());
    // Cleared because the lambda refers to shown, a local that ends with this test body while data
    // lives on in the fixture.
    data.showConnection = nullptr;
}

} // namespace
