// Upgrade scripts and the script error log, over a real embedded database: scripts run before
// the tables open, in either encoding, only when they can be retired; the log only grows.

#include "data/TFData.h"
#include "data/Windows1251.h"
#include "tests/support/Files.h"
#include "tests/support/TestDatabase.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

// Each test has its own database folder. dir and data are both built from db.dir(), so db is
// declared first.
class UpgradeScriptTest : public testing::Test {
protected:
    void write(const QString& name, const QByteArray& bytes) {
        writeFile(dir.absoluteFilePath(name), bytes);
    }
    QByteArray read(const QString& name) { return readFile(dir.absoluteFilePath(name)); }

    void connect() { data.connectDatabase({db.path(), QString(), QString()}); }

    // Returns the first column of the first row, for COUNT and other single-value queries.
    int count(const QString& sql) { return data.Conn1.query(sql).value(0).value(0).toInt(); }

    TestDatabase db;
    QDir dir{db.dir()};
    TFData data{db.dir()};
};

// upd1.sql holds the name as Windows-1251 bytes and upd2.sql as UTF-8 after the UTF-8 byte-order
// mark. The PRICE values 1 and 2 tell the two rows apart.
TEST_F(UpgradeScriptTest, CyrillicArrivesIntactFromEitherEncoding) {
    const QString name = QString::fromUtf8("Защёлка №1");
    write("upd1.sql",
          "INSERT INTO LATCHS (NAME, PRICE) VALUES ('" + toWindows1251(name) + "', 1);");
    write("upd2.sql",
          "\xEF\xBB\xBFINSERT INTO LATCHS (NAME, PRICE) VALUES ('" + name.toUtf8() + "', 2);");
    connect();
    const auto rows =
        data.Conn1.query("SELECT NAME, PRICE FROM LATCHS WHERE PRICE IN (1, 2) ORDER BY PRICE");
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].value(0).toString(), name) << "Windows-1251";
    EXPECT_EQ(rows[1].value(0).toString(), name) << "UTF-8 with a byte-order mark";
}

// The ALTER adds NOTE before the datasets open, so T_Latch has the field. showScriptProgress is
// called once per statement, with a count running from 1 and a total of 2.
TEST_F(UpgradeScriptTest, ScriptsRunBeforeTheTablesOpen) {
    write("upd1.sql", "ALTER TABLE LATCHS ADD NOTE VARCHAR(10);\n"
                      "INSERT INTO LATCHS (NAME, NOTE) VALUES ('Засов', 'новое');");
    int reported = 0, total = 0;
    data.showScriptProgress = [&](const QString& script, int done, int all) {
        EXPECT_EQ(script, "upd1.sql");
        EXPECT_EQ(done, ++reported);
        total = all;
    };
    connect();
    EXPECT_EQ(reported, 2);
    EXPECT_EQ(total, 2);
    ASSERT_NE(data.T_Latch->findField("NOTE"), nullptr) << "the dataset shows the new column";
    data.T_Latch->first();
    // If the insert failed, the log's text is printed alongside the failure.
    EXPECT_EQ(data.T_Latch->findField("NOTE")->asString(), "новое")
        << read("err.log").toStdString();
}

// A non-empty upd1.OLD folder cannot be replaced, so the script is not run. connect throws
// fb::Error, the script file stays, CFG keeps its counter, and the log names both files.
TEST_F(UpgradeScriptTest, AScriptThatCannotBeRetiredDoesNotRun) {
    write("upd1.sql", "UPDATE CFG SET NUMBERS = 777;");
    dir.mkpath("upd1.OLD/inside"); // an older retired name that cannot be replaced
    EXPECT_THROW(connect(), fb::Error);
    EXPECT_FALSE(data.connected());
    EXPECT_TRUE(dir.exists("upd1.sql")) << "kept for the next start";
    fb::Connection check;
    check.open(db.params());
    EXPECT_NE(check.query("SELECT NUMBERS FROM CFG").value(0).value(0).toInt(), 777) << "never run";
    check.close();
    const QString log = QString::fromUtf8(read("err.log"));
    EXPECT_TRUE(log.contains("upd1.sql")) << log.toStdString();
    EXPECT_TRUE(log.contains("upd1.OLD")) << log.toStdString();
    EXPECT_TRUE(log.endsWith("\r\n"));

    // Once the obstacle is gone, the script runs and is retired.
    QDir(dir.absoluteFilePath("upd1.OLD")).removeRecursively();
    connect();
    EXPECT_EQ(count("SELECT NUMBERS FROM CFG"), 777);
    EXPECT_TRUE(dir.exists("upd1.OLD"));
    EXPECT_FALSE(dir.exists("upd1.sql"));
}

// The earlier log uses LF, Windows-1251 bytes and no final line end. Q_Upd returns 2, one for each
// failing statement of the three. The log gains a CR LF after the earlier text, ahead of its own
// entries.
TEST_F(UpgradeScriptTest, TheLogOnlyGrowsEntryByEntry) {
    connect();
    // Whatever the log held stays byte for byte: other line ends, other encodings, no last line
    // end.
    const QByteArray earlier =
        "01.02.2011 9:00:00 old\n" + toWindows1251("старая запись") + "\r\nlast line";
    write("err.log", earlier);
    EXPECT_EQ(data.Q_Upd("INSERT INTO NO_TABLE VALUES (1);\n"
                         "INSERT INTO LATCHS (NAME, PRICE) VALUES ('После', 1);\n"
                         "UPDATE NO_TABLE2\nSET X = 1;\n"),
              2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM LATCHS WHERE NAME = 'После'"), 1);
    const QByteArray log = read("err.log");
    ASSERT_TRUE(log.startsWith(earlier + "\r\n"));
    // Skips the earlier text and the CR LF added after it.
    const QByteArray added = log.mid(earlier.size() + 2);
    EXPECT_FALSE(QByteArray(added).replace("\r\n", "").contains('\n'))
        << "every line ends with CR LF";
    const QString today = QDate::currentDate().toString("dd.MM.yyyy") + ' ';
    QStringList entries;
    for (const QString& line : QString::fromUtf8(log.mid(earlier.size() + 2)).split("\r\n"))
        if (line.startsWith(today)) entries << line;
    ASSERT_EQ(entries.size(), 2) << log.toStdString();
    EXPECT_TRUE(log.indexOf("INSERT INTO NO_TABLE VALUES (1)") < log.indexOf("UPDATE NO_TABLE2"));
    // The last entry ends with the statement as written, its inner LF turned into CR LF and its
    // semicolon left off.
    EXPECT_TRUE(log.endsWith(" UPDATE NO_TABLE2\r\nSET X = 1\r\n"))
        << "a statement spans lines as written";
}

// With a folder in the log's place, both failing statements still count, and showLogFailure
// reports the log path once rather than once per failure.
TEST_F(UpgradeScriptTest, ALogThatCannotBeWrittenIsReportedOnce) {
    connect();
    dir.mkpath("err.log"); // the log's name taken by a folder
    QStringList shown;
    data.showLogFailure = [&](const QString& text) { shown << text; };
    EXPECT_EQ(data.Q_Upd("INSERT INTO NO_TABLE VALUES (1);\nINSERT INTO NO_TABLE VALUES (2);"), 2);
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].contains(dir.absoluteFilePath("err.log"))) << shown[0].toStdString();
}

// A stamp at exactly midnight, to the millisecond, is the date alone. Any later time, even 500 ms
// past, adds H:mm:ss with the hour unpadded.
TEST(ErrorLogStampTest, DateAndTimeWithTheTimeLeftOutAtMidnight) {
    const struct {
        QTime time;
        const char* stamp;
    } cases[] = {{QTime(0, 0), "12.12.2026"},
                 {QTime(0, 0, 0, 500), "12.12.2026 0:00:00"},
                 {QTime(0, 0, 1), "12.12.2026 0:00:01"},
                 {QTime(9, 5, 7), "12.12.2026 9:05:07"},
                 {QTime(23, 59, 59), "12.12.2026 23:59:59"}};
    for (const auto& c : cases)
        EXPECT_EQ(TFData::errorLogStamp(QDateTime(QDate(2026, 12, 12), c.time)), c.stamp);
}

} // namespace
