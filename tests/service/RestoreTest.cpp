// Restoring a backup made by the program into a new database file.

#include "data/TFData.h"
#include "platform/ScriptedDialogs.h"
#include "platform/SettingsStore.h"
#include "service/DatabaseBackup.h"
#include "service/DatabaseRestore.h"
#include "tests/support/TestDatabase.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <functional>

namespace {

// SetUp connects and makes a backup with no progress callback. It then clears the dialogs, so
// tests count only what the restore shows. Members are built in declaration order: store, data,
// backup and target all come from db, which is declared first.
class RestoreTest : public testing::Test {
protected:
    void SetUp() override {
        data.connectDatabase({db.path(), QString(), QString()});
        backupDatabase(data, {});
        dialogs.clear();
    }

    // Orders and doors as text, in key order.
    static QStringList contents(fb::Connection& connection) {
        QStringList rows;
        // The LEFT JOIN keeps an order without doors as one row with empty door fields. Sorting by
        // order id and then door id lets two databases be compared row by row.
        for (const fb::Row& row : connection.query(
                 "SELECT o.ID_ORDER, o.NUMBERS, o.CUSTOM_NAME, o.SUMMA, d.ID_DOOR, d.MODEL, d.DH, "
                 "d.DW, d.SUM_ITOG FROM ORDERS o LEFT JOIN DOORS d ON d.ID_ORDER = o.ID_ORDER "
                 "ORDER BY 1, 5")) {
            QStringList values;
            for (const QVariant& v : row)
                values << v.toString();
            // Each row becomes one string of its values joined by '|', so a single list comparison
            // covers every field.
            rows << values.join('|');
        }
        return rows;
    }

    // Two file answers are queued: first the backup to open, then the target file to create.
    // Progress lines collect in shown. In the refusal test, an empty name in either answer ends in
    // Cancelled.
    RestoreOutcome restore(const QString& backup, const QString& target) {
        dialogs.answerFile(backup);
        dialogs.answerFile(target);
        return restoreDatabase(data, store, [&](const QString& line) { shown << line; });
    }

    TestDatabase db{true};
    ScriptedDialogs dialogs{true};
    SettingsStore store{db.dir() + "/settings.ini"};
    TFData data{db.dir()};
    QString backup = backupTarget(db.path(), db.dir()).backupFile;
    QString target = db.dir() + "/restored.gdb";
    QStringList shown;
};

// More than one row is required, so the comparison covers real data. Answering No to using the
// restored base leaves the settings without a BASE section.
TEST_F(RestoreTest, GivesADatabaseWithTheSameOrdersAndDoors) {
    const QStringList before = contents(data.Conn1);
    ASSERT_GT(before.size(), 1);
    dialogs.answerMessage(MessageButton::No);
    EXPECT_EQ(restore(backup, target), RestoreOutcome::Restored);
    ASSERT_TRUE(QFile::exists(target));

    // A separate connection uses the test database's parameters with only the file swapped for the
    // target, so it reads the restored copy.
    fb::Connection restored;
    fb::ConnectParams params = db.params();
    params.database = target;
    restored.open(params);
    EXPECT_EQ(contents(restored), before);
    restored.close();

    EXPECT_GT(shown.size(), 2);
    EXPECT_EQ(shown.last(), db.path());
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_TRUE(dialogs.messages()[0].request.text.endsWith("Использовать восстановленную базу?"));
    EXPECT_FALSE(store.sectionExists("BASE")) << "answered No: no setting changes";
    EXPECT_EQ(dialogs.files()[0].request.filter, "Резервная копия|*.gbk|Все файлы|*.*");
}

// Answering Yes writes the target as DATABASE and an empty SERVER. The "x" default proves the key
// was written rather than just absent. The run ends with the closing notice.
TEST_F(RestoreTest, UsingTheRestoredDatabaseWritesItForTheNextStart) {
    store.writeString("BASE", "DATABASE", "VANTOR.GDB");
    store.writeString("BASE", "SERVER", "");
    dialogs.answerMessage(MessageButton::Yes);
    EXPECT_EQ(restore(backup, target), RestoreOutcome::UseRestored);
    EXPECT_EQ(store.readString("BASE", "DATABASE"), target);
    EXPECT_EQ(store.readString("BASE", "SERVER", "x"), "");
    EXPECT_EQ(dialogs.messageTexts().last(), "Программа будет закрыта.");
}

// A backup file spoilt in one way: what is left of the program's backup bytes.
struct DamagedBackup {
    // name names the instance and is what PrintTo shows. spoil maps the good backup bytes to the
    // damaged ones.
    const char* name;
    std::function<QByteArray(const QByteArray&)> spoil;
};

// Lets gtest print a parameter by its name instead of the raw bytes of the struct.
void PrintTo(const DamagedBackup& c, std::ostream* os) {
    *os << c.name;
}

// Inherits RestoreTest, so every case starts with a fresh backup to spoil.
class RestoreOfADamagedBackup : public RestoreTest,
                                public testing::WithParamInterface<DamagedBackup> {};

TEST_P(RestoreOfADamagedBackup, GivesAnErrorAndNoFile) {
    QFile original(backup);
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    const QByteArray bytes = GetParam().spoil(original.readAll());
    QFile damaged(db.dir() + "/damaged.gbk");
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write(bytes);
    damaged.close();

    EXPECT_EQ(restore(damaged.fileName(), target), RestoreOutcome::Failed)
        << shown.join('\n').toStdString();
    EXPECT_FALSE(QFile::exists(target));
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_EQ(dialogs.messages()[0].request.icon, MessageIcon::Error);
    const QString text = dialogs.messages()[0].request.text;
    EXPECT_TRUE(
        text.startsWith("Не удалось восстановить базу из копии " + damaged.fileName() + ".\n\n"))
        << text.toStdString();
    // Something must follow the blank line that ends the fixed opening text, namely the engine's
    // reason.
    EXPECT_GT(text.size(), text.indexOf("\n\n") + 2) << "the engine's reason follows";
    EXPECT_FALSE(store.sectionExists("BASE"));
    EXPECT_TRUE(data.connected());
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_EQ(shown.last(), db.path()) << "the database path comes back to the status";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RestoreOfADamagedBackup,
    testing::Values(
        DamagedBackup{"CutToAThird", [](const QByteArray& b) { return b.left(b.size() / 3); }},
        // The file ends in a block's padding of zeros; the data before it loses its last bytes.
        DamagedBackup{"EndOfTheDataMissing",
                      [](const QByteArray& b) {
                          // Walks back over trailing zero bytes, then drops 16 more. For example,
                          // 1000 bytes whose last 40 are zero gives end 960 and keeps 944 bytes.
                          qsizetype end = b.size();
                          while (end > 0 && b[end - 1] == 0)
                              --end;
                          return b.left(end - 16);
                      }},
        DamagedBackup{"HeaderOnly", [](const QByteArray& b) { return b.left(256); }},
        DamagedBackup{"Empty", [](const QByteArray&) { return QByteArray(); }},
        DamagedBackup{"NotABackup",
                      [](const QByteArray&) {
                          // Repeated SQL text gives a non-empty file of plain text that is not a
                          // backup.
                          return QByteArray("INSERT INTO ORDERS VALUES (1);\n").repeated(200);
                      }},
        DamagedBackup{"DataOverwritten",
                      [](const QByteArray& b) {
                          // Overwrites up to 4096 bytes from the middle, stopping at the end of a
                          // short file.
                          QByteArray spoilt = b;
                          for (qsizetype i = spoilt.size() / 2;
                               i < spoilt.size() / 2 + 4096 && i < spoilt.size(); ++i)
                              spoilt[i] = char(0xA5);
                          return spoilt;
                      }}),
    [](const testing::TestParamInfo<DamagedBackup>& info) { return std::string(info.param.name); });

// A target that is the open database, or a file that already exists, gives Cancelled with an error
// message each time. An empty backup or target name gives Cancelled silently. No target file
// appears, and no progress is shown.
TEST_F(RestoreTest, RefusesTheOpenDatabaseAnExistingFileAndACancel) {
    EXPECT_EQ(restore(backup, db.path()), RestoreOutcome::Cancelled);
    EXPECT_EQ(restore(backup, backup), RestoreOutcome::Cancelled);
    EXPECT_EQ(dialogs.messages().size(), 2);
    for (const auto& m : dialogs.messages())
        EXPECT_EQ(m.request.icon, MessageIcon::Error);

    dialogs.clear();
    EXPECT_EQ(restore(QString(), target), RestoreOutcome::Cancelled);
    dialogs.clear();
    EXPECT_EQ(restore(backup, QString()), RestoreOutcome::Cancelled);
    EXPECT_TRUE(dialogs.messages().isEmpty());
    EXPECT_FALSE(QFile::exists(target));
    EXPECT_TRUE(shown.isEmpty());
}

} // namespace
