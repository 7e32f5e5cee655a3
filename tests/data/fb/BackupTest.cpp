// Backup through the services manager against a real embedded database.

#include "data/fb/Backup.h"
#include "data/fb/Connection.h"
#include "tests/support/TestDatabase.h"

#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

// The test adds one FURN row before the backup, so the verbose output has a table to report and
// the row count can be checked afterwards. The service takes its settings from this connection's
// params, with only the source and target paths replaced.
TEST(BackupServiceTest, WritesTheFileAndHandsOverEveryVerboseLine) {
    TestDatabase file;
    fb::Connection db;
    db.open(file.params());
    db.execute(QStringLiteral("INSERT INTO FURN (NAME, PRICE) VALUES ('Лак', 650)"));

    fb::BackupConfig config = fb::BackupConfig::forConnection(db.params());
    config.database = file.path();
    config.backupFile = file.dir() + QStringLiteral("/VANTOR.gbk");
    QStringList lines;
    // The program keeps its own attachment open while the backup runs.
    fb::BackupService(config).run([&](const QString& line) { lines << line; });

    // A non-empty file shows the backup wrote data. A line containing "FURN" shows that the
    // engine's progress lines reached the callback. A count of 1 shows the connection still
    // answers afterwards.
    EXPECT_GT(QFileInfo(config.backupFile).size(), 0);
    EXPECT_FALSE(lines.filter(QStringLiteral("FURN")).isEmpty()) << lines.join('\n').toStdString();
    EXPECT_EQ(1, db.query(QStringLiteral("SELECT COUNT(*) FROM FURN")).at(0).at(0).toInt());
}

// One parameterised failure. If database is empty, the test database's own path is used. Otherwise
// the name is joined to the test folder, so "NOPE.GDB" names a file that is not there.
struct FailureCase {
    const char* name;
    const char* database;   // relative to the test's folder; empty: the test database
    const char* backupFile; // absolute
    const char* expected;   // part of the message
};

class BackupFailureTest : public ::testing::TestWithParam<FailureCase> {};

TEST_P(BackupFailureTest, ThrowsTheServersTextAndLeavesTheConnectionUsable) {
    const FailureCase& c = GetParam();
    TestDatabase file;
    fb::Connection db;
    db.open(file.params());

    fb::BackupConfig config = fb::BackupConfig::forConnection(db.params());
    // The first character of database decides the path: an empty string selects file.path(), while
    // "NOPE.GDB" becomes the test folder plus "/NOPE.GDB".
    config.database = *c.database ? file.dir() + '/' + QString::fromUtf8(c.database) : file.path();
    config.backupFile = QString::fromUtf8(c.backupFile);
    QStringList lines;
    try {
        fb::BackupService(config).run([&](const QString& line) { lines << line; });
        // This is reached only if run returns without throwing. ADD_FAILURE records that but still
        // lets the checks below run.
        ADD_FAILURE() << "the backup reported success";
    } catch (const fb::Error& e) {
        EXPECT_TRUE(e.text().contains(QString::fromUtf8(c.expected))) << e.text().toStdString();
    }
    // After either failure no backup file may exist, and the count of 0 from the same connection
    // shows it is still usable.
    EXPECT_FALSE(QFileInfo::exists(config.backupFile));
    EXPECT_EQ(0, db.query(QStringLiteral("SELECT COUNT(*) FROM FURN")).at(0).at(0).toInt());
}

// The naming lambda turns each case's name into the test suffix, for example
// Cases/BackupFailureTest.databaseMissing.
INSTANTIATE_TEST_SUITE_P(
    Cases, BackupFailureTest,
    ::testing::Values(
        FailureCase{"backupFolderMissing", "", "/nowhere/at/all/VANTOR.gbk",
                    "/nowhere/at/all/VANTOR.gbk"},
        FailureCase{"databaseMissing", "NOPE.GDB", "/tmp/vantor-never-written.gbk", "NOPE.GDB"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
