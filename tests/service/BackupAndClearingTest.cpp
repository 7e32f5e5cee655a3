// Backing the database up beside its file, and arming the clearing script for the next start.

#include "data/TFData.h"
#include "platform/ScriptedDialogs.h"
#include "service/DatabaseBackup.h"
#include "service/DatabaseClearing.h"
#include "tests/support/Files.h"
#include "tests/support/TestDatabase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

// One row of backupTarget expectations: the instance's name, the database path as configured, the
// database path that should result, and the backup path that should result, with "/opt/vantor/" as
// the program folder.
struct NameCase {
    const char* name;
    const char* configured;
    const char* database;
    const char* backup;
};

class BackupNames : public testing::TestWithParam<NameCase> {};

// The rows pin down the rule. A relative configured path is joined to the program folder, and an
// absolute one is kept as given, including a Windows drive path with either kind of slash. The
// backup path then swaps only the file name's last extension for ".gbk", or appends ".gbk" when
// the file name has none. A dot in a folder or a leading dot does not count as an extension. For
// example, "/srv/vantor.2011.gdb" becomes "/srv/vantor.2011.gbk", and "/srv/base.d/vantor" becomes
// "/srv/base.d/vantor.gbk".
TEST_P(BackupNames, LieBesideTheDatabase) {
    const NameCase& c = GetParam();
    const BackupTarget target = backupTarget(QString::fromUtf8(c.configured), "/opt/vantor/");
    EXPECT_EQ(target.database, QString::fromUtf8(c.database));
    EXPECT_EQ(target.backupFile, QString::fromUtf8(c.backup));
}

// The last argument names each instance after NameCase::name, so a failure is reported under that
// name, for example "TwoDots".
INSTANTIATE_TEST_SUITE_P(
    Cases, BackupNames,
    testing::Values(
        NameCase{"RelativeDefault", "VANTOR.GDB", "/opt/vantor/VANTOR.GDB",
                 "/opt/vantor/VANTOR.gbk"},
        NameCase{"RelativeInAFolder", "base/shop.fdb", "/opt/vantor/base/shop.fdb",
                 "/opt/vantor/base/shop.gbk"},
        NameCase{"Absolute", "/srv/base/VANTOR.GDB", "/srv/base/VANTOR.GDB",
                 "/srv/base/VANTOR.gbk"},
        NameCase{"NoExtension", "/srv/base/vantor", "/srv/base/vantor", "/srv/base/vantor.gbk"},
        NameCase{"DotInAFolderOnly", "/srv/base.d/vantor", "/srv/base.d/vantor",
                 "/srv/base.d/vantor.gbk"},
        NameCase{"TwoDots", "/srv/vantor.2011.gdb", "/srv/vantor.2011.gdb", "/srv/vantor.2011.gbk"},
        NameCase{"HiddenFileName", "/srv/.vantor", "/srv/.vantor", "/srv/.vantor.gbk"},
        NameCase{"WindowsServer", "D:\\Base\\VANTOR.GDB", "D:\\Base\\VANTOR.GDB",
                 "D:\\Base\\VANTOR.gbk"},
        NameCase{"WindowsServerSlashes", "D:/Base/VANTOR.GDB", "D:/Base/VANTOR.GDB",
                 "D:/Base/VANTOR.gbk"},
        NameCase{"Cyrillic", "/srv/база/ВАНТОР.GDB", "/srv/база/ВАНТОР.GDB",
                 "/srv/база/ВАНТОР.gbk"}),
    [](const testing::TestParamInfo<NameCase>& info) { return std::string(info.param.name); });

// Each raw line goes through showServiceLine, which passes it to the callback trimmed. Empty or
// whitespace-only lines, including "\t\r\n", never reach the callback, so these six inputs give
// three shown lines.
TEST(ServiceLines, AreTrimmedAndBlankOnesAreNotShown) {
    QStringList shown;
    for (const char* line : {"gbak:readied database for backup", "  gbak:writing domains \r\n", "",
                             "   ", "\t\r\n", "gbak:closing file, committing, and finishing"})
        showServiceLine(QString::fromUtf8(line), [&](const QString& text) { shown << text; });
    EXPECT_EQ(shown, (QStringList{"gbak:readied database for backup", "gbak:writing domains",
                                  "gbak:closing file, committing, and finishing"}));
}

// Each test connects on its own, so it can choose a relative or an absolute database path. The
// members are built in declaration order, so db exists before data takes its folder.
class BackupTest : public testing::Test {
protected:
    TestDatabase db;
    ScriptedDialogs dialogs{true};
    TFData data{db.dir()};
};

// Only the file name is configured, so the backup landing at backupTarget(db.path(), db.dir())
// shows that the relative name was resolved against the folder given to TFData.
TEST_F(BackupTest, WritesTheBackupFileAndShowsItsProgress) {
    // The database is configured by a path relative to the program folder.
    data.connectDatabase({QFileInfo(db.path()).fileName(), QString(), QString()});
    QStringList shown;
    backupDatabase(data, [&](const QString& text) { shown << text; });

    const QString backup = backupTarget(db.path(), db.dir()).backupFile;
    ASSERT_TRUE(QFile::exists(backup)) << backup.toStdString();
    EXPECT_GT(QFileInfo(backup).size(), 0);
    // Every line but the last comes from the service and must be non-empty and trimmed. The last
    // line is the database path, which is set back into the status.
    ASSERT_GE(shown.size(), 3);
    for (const QString& line : shown.mid(0, shown.size() - 1)) {
        EXPECT_FALSE(line.isEmpty());
        EXPECT_EQ(line, line.trimmed());
    }
    EXPECT_TRUE(shown.join('\n').contains("ORDERS")) << shown.join('\n').toStdString();
    // The order matters: the database path is shown after all progress lines.
    EXPECT_EQ(shown.last(), data.Conn1.params().database) << "the database path comes back";
    // A successful backup ends with exactly one information message, "Завершен", captioned
    // "Backup".
    ASSERT_EQ(dialogs.messageTexts(), QStringList{"Завершен"});
    EXPECT_EQ(dialogs.messages()[0].request.caption, "Backup");
    EXPECT_EQ(dialogs.messages()[0].request.icon, MessageIcon::Information);
}

// A failed backup throws fb::Error. It shows no message, leaves the last progress line in the
// status rather than the database path, and keeps the connection open.
TEST_F(BackupTest, AFailureIsThrownWithoutTheEndMessage) {
    data.connectDatabase({db.path(), QString(), QString()});
    // A folder where the backup file should be: the file cannot be written.
    const QString backup = backupTarget(db.path(), db.dir()).backupFile;
    // Creating a child makes the backup name a non-empty folder, so it cannot be replaced by a
    // file.
    ASSERT_TRUE(QDir().mkpath(backup + "/taken"));
    QStringList shown;
    EXPECT_THROW(backupDatabase(data, [&](const QString& text) { shown << text; }), fb::Error);
    EXPECT_TRUE(dialogs.messages().isEmpty());
    EXPECT_FALSE(shown.contains(data.Conn1.params().database))
        << "the status keeps the last progress line";
    EXPECT_TRUE(data.connected());
}

// After disconnecting, backupDatabase throws before any backup file appears. An empty callback is
// enough here.
TEST_F(BackupTest, WithoutAConnectionNothingIsWritten) {
    data.connectDatabase({db.path(), QString(), QString()});
    data.disconnectDatabase();
    EXPECT_THROW(backupDatabase(data, {}), fb::Error);
    EXPECT_FALSE(QFile::exists(backupTarget(db.path(), db.dir()).backupFile));
}

// Each test works in its own temporary folder. There, UPDCLR.OLD is the clearing script at rest
// and UPDCLR.SQL is the armed one. read returns the file's bytes, with "<missing>" handed to
// readFile for a file that is not there.
class ClearingTest : public testing::Test {
protected:
    // Stops the test when the temporary folder could not be made, since every path depends on it.
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    void put(const QString& name, const QByteArray& text) { writeFile(dir.filePath(name), text); }
    QByteArray read(const QString& name) { return readFile(dir.filePath(name), "<missing>"); }

    QTemporaryDir dir;
    ScriptedDialogs dialogs{true};
};

// The first Yes renames OLD to SQL with the text unchanged, asks the question and then gives the
// restart warning. The second call finds no OLD, so it still asks first, reports Missing with an
// error, and leaves the armed script alone.
TEST_F(ClearingTest, YesArmsTheScriptOnceThenFindsNothing) {
    put("UPDCLR.OLD", "DELETE FROM ORDERS;");
    dialogs.answerMessage(MessageButton::Yes);
    EXPECT_EQ(armDatabaseClearing(dir.path()), ClearingOutcome::Armed);
    EXPECT_EQ(read("UPDCLR.SQL"), "DELETE FROM ORDERS;");
    EXPECT_FALSE(QFile::exists(dir.filePath("UPDCLR.OLD")));
    ASSERT_EQ(dialogs.messages().size(), 2);
    EXPECT_EQ(dialogs.messages()[0].request.text,
              "Перед очисткой сделайте резервирование данных.\n\nОчистить базу?");
    EXPECT_EQ(dialogs.messages()[0].request.buttons,
              (QList<MessageButton>{MessageButton::Yes, MessageButton::No}));
    EXPECT_EQ(dialogs.messages()[1].request.text, "Перезапустите программу.");
    EXPECT_EQ(dialogs.messages()[1].request.caption, "Очистка базы");
    EXPECT_EQ(dialogs.messages()[1].request.icon, MessageIcon::Warning);

    dialogs.clear();
    dialogs.answerMessage(MessageButton::Yes);
    EXPECT_EQ(armDatabaseClearing(dir.path()), ClearingOutcome::Missing);
    ASSERT_EQ(dialogs.messageTexts().size(), 2);
    EXPECT_EQ(dialogs.messages()[1].request.text, "Не найден запрос на очистку!");
    EXPECT_EQ(dialogs.messages()[1].request.caption, "Очистка базы");
    EXPECT_EQ(dialogs.messages()[1].request.icon, MessageIcon::Error);
    EXPECT_EQ(read("UPDCLR.SQL"), "DELETE FROM ORDERS;");
}

TEST_F(ClearingTest, NoOrClosingTheQuestionChangesNothing) {
    put("UPDCLR.OLD", "DELETE FROM ORDERS;");
    // Closing the question counts as No: the outcome is Declined, only the question is shown, and
    // neither file changes.
    for (MessageButton answer : {MessageButton::No, MessageButton::Closed}) {
        dialogs.clear();
        dialogs.answerMessage(answer);
        EXPECT_EQ(armDatabaseClearing(dir.path()), ClearingOutcome::Declined);
        EXPECT_EQ(dialogs.messageTexts().size(), 1);
        EXPECT_EQ(read("UPDCLR.OLD"), "DELETE FROM ORDERS;");
        EXPECT_FALSE(QFile::exists(dir.filePath("UPDCLR.SQL")));
    }
}

// An existing UPDCLR.SQL still gives Armed; its text wins over the script at rest.
TEST_F(ClearingTest, AnArmedScriptAlreadyThereIsKept) {
    put("UPDCLR.OLD", "at rest");
    put("UPDCLR.SQL", "armed");
    dialogs.answerMessage(MessageButton::Yes);
    EXPECT_EQ(armDatabaseClearing(dir.path()), ClearingOutcome::Armed);
    EXPECT_EQ(read("UPDCLR.SQL"), "armed");
    EXPECT_EQ(dialogs.messageTexts().last(), "Перезапустите программу.");
}

// When the rename fails, the outcome is Failed, OLD keeps its text, and the second message is an
// error that names UPDCLR.SQL.
TEST_F(ClearingTest, ARenameThatArmsNothingIsReportedAsAnError) {
    put("UPDCLR.OLD", "at rest");
    // A folder of the armed script's name: the rename fails and no script is armed.
    ASSERT_TRUE(QDir(dir.path()).mkpath("UPDCLR.SQL/inside"));
    dialogs.answerMessage(MessageButton::Yes);
    EXPECT_EQ(armDatabaseClearing(dir.path()), ClearingOutcome::Failed);
    EXPECT_EQ(read("UPDCLR.OLD"), "at rest");
    ASSERT_EQ(dialogs.messages().size(), 2);
    EXPECT_EQ(dialogs.messages()[1].request.icon, MessageIcon::Error);
    EXPECT_TRUE(dialogs.messages()[1].request.text.contains("UPDCLR.SQL"));
}

} // namespace
