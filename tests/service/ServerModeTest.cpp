// The program against a Firebird server on this machine: the data module connects through the
// server, an order is created, the program's backup runs through the server's services manager,
// and gbak restores the backup into a new database that holds the order.
//
// The test needs a server on localhost:3050 whose SYSDBA password is the program's (scripts/test
// starts one). Without one it is skipped, unless VANTOR_TEST_SERVER names the server the test
// run provides: then a missing server is a failure.

#include "data/TFData.h"
#include "platform/ScriptedDialogs.h"
#include "service/DatabaseBackup.h"
#include "tests/support/TestDatabase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <netdb.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Whether anything accepts a connection on the server's port.
bool serverAnswers(const QString& host) {
    addrinfo hints{};
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(host.toLocal8Bit().constData(), "3050", &hints, &found) != 0) return false;
    bool answered = false;
    for (addrinfo* a = found; a && !answered; a = a->ai_next) {
        const int s = socket(a->ai_family, a->ai_socktype, a->ai_protocol);
        if (s < 0) continue;
        answered = ::connect(s, a->ai_addr, a->ai_addrlen) == 0;
        ::close(s);
    }
    freeaddrinfo(found);
    return answered;
}

class ServerModeTest : public testing::Test {
protected:
    void SetUp() override {
        const QString required = qEnvironmentVariable("VANTOR_TEST_SERVER");
        host = required.isEmpty() ? QStringLiteral("localhost") : required;
        if (!serverAnswers(host)) {
            if (!required.isEmpty())
                FAIL() << "VANTOR_TEST_SERVER is " << required.toStdString()
                       << ", but no Firebird server answers on its port 3050";
            GTEST_SKIP() << "no Firebird server answers on localhost:3050 (scripts/test starts "
                            "one; set VANTOR_TEST_SERVER to make its absence a failure)";
        }
        // The server runs as its own user: the folder and the database must be open to it.
        ASSERT_TRUE(folder.isValid());
        ASSERT_TRUE(QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::WriteOwner |
                                                             QFile::ExeOwner | QFile::ReadOther |
                                                             QFile::WriteOther | QFile::ExeOther));
        database = folder.filePath("VANTOR.GDB");
        ASSERT_TRUE(QFile::copy(db.path(), database));
        ASSERT_TRUE(QFile::setPermissions(database, QFile::ReadOwner | QFile::WriteOwner |
                                                        QFile::ReadOther | QFile::WriteOther));
    }

    fb::ConnectParams serverParams(const QString& path) const {
        fb::ConnectParams params;
        params.server = host;
        params.database = path;
        params.user = TFData::User;
        params.password = TFData::Password;
        return params;
    }

    QString host;
    TestDatabase db;
    QTemporaryDir folder{QDir(QDir::tempPath()).filePath("vantor-server-XXXXXX")};
    QString database;
    ScriptedDialogs dialogs{true};
};

TEST_F(ServerModeTest, AnOrderBackedUpThroughTheServerIsInTheRestoredDatabase) {
    TFData data{folder.path()};
    data.connectDatabase({database, QString(), host});
    EXPECT_EQ(data.connectionPath(), host + ":" + database);
    data.T_Order->append();
    data.T_OrderCUSTOM_NAME->setValue("Сервер Иван");
    data.T_Order->post();
    const int number = data.T_Order->fieldByName("NUMBERS")->asInteger();

    QStringList shown;
    backupDatabase(data, [&](const QString& line) { shown << line; });
    const QString backup = folder.filePath("VANTOR.gbk");
    ASSERT_TRUE(QFile::exists(backup)) << "written by the server beside the database";
    ASSERT_GE(shown.size(), 3);
    EXPECT_TRUE(shown.join('\n').contains("ORDERS")) << shown.join('\n').toStdString();
    EXPECT_EQ(shown.last(), database);
    EXPECT_EQ(dialogs.messageTexts(), QStringList{"Завершен"});
    data.disconnectDatabase();

    const QString gbak = QStandardPaths::findExecutable("gbak");
    ASSERT_FALSE(gbak.isEmpty()) << "gbak (Debian's firebird3.0-utils) is not installed";
    const QString restored = folder.filePath("RESTORED.GDB");
    QProcess restore;
    restore.setProcessChannelMode(QProcess::MergedChannels);
    restore.start(gbak, {"-c", "-se", host + ":service_mgr", "-user", TFData::User, "-password",
                         TFData::Password, backup, restored});
    ASSERT_TRUE(restore.waitForFinished(120000));
    ASSERT_EQ(restore.exitCode(), 0) << restore.readAll().toStdString();

    fb::Connection check;
    check.open(serverParams(restored));
    const QList<fb::Row> rows =
        check.query("SELECT CUSTOM_NAME, STATUS FROM ORDERS WHERE NUMBERS = ?", {number});
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].value(0).toString(), "Сервер Иван");
    EXPECT_EQ(rows[0].value(1).toInt(), 0);
    check.close();
}

} // namespace
