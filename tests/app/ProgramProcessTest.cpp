// The program as the system runs it: started as a process of its own on a test database, with
// its own settings and runtime folders, then ended or started again from outside.

#include "platform/SettingsStore.h"
#include "tests/support/TestDatabase.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>

namespace {

class ProgramProcessTest : public testing::Test {
protected:
    void SetUp() override {
        // The settings file sits under config/Vantor, and the program later gets db.dir()/config
        // as XDG_CONFIG_HOME, so it reads the file written below rather than the user's own.
        QDir(db.dir()).mkpath("config/Vantor");
        QDir(db.dir()).mkpath("run");
        // The XDG base directory rules require the runtime folder to be open to its owner alone,
        // and Qt checks those permissions on XDG_RUNTIME_DIR.
        QFile::setPermissions(runtimeFolder(),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        SettingsStore store(settingsFile());
        store.writeString("BASE", "DATABASE", db.path());
        store.writeString("BASE", "CLIENTLIB", "libfbclient.so.2");
        store.writeString("BASE", "SERVER", "");
    }

    void TearDown() override {
        // A process still running is killed and reaped, so no child outlives the test holding the
        // database open.
        for (QProcess* p : {&program, &second})
            if (p->state() != QProcess::NotRunning) {
                p->kill();
                p->waitForFinished(5000);
            }
    }

    QString settingsFile() const { return db.dir() + "/config/Vantor/Vantor.ini"; }
    QString runtimeFolder() const { return db.dir() + "/run"; }

    // The offscreen platform lets the program run without a display. Its stderr goes straight to
    // the test's output. OFF comes first, the argument the splash tests expect to suppress the
    // splash, and any extra arguments follow it.
    void start(QProcess& process, const QStringList& extra = {}) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("XDG_CONFIG_HOME", db.dir() + "/config");
        env.insert("XDG_RUNTIME_DIR", runtimeFolder());
        process.setProcessEnvironment(env);
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(QCoreApplication::applicationDirPath() + "/vantor",
                      QStringList{"OFF"} + extra);
        ASSERT_TRUE(process.waitForStarted(10000));
    }

    // True once the process holds the database open and its user-interface thread waits in the
    // event loop, several looks in a row.
    static bool waitingWithTheDatabase(qint64 pid, const QString& database) {
        // The database counts as open when any entry under /proc/<pid>/fd links to its canonical
        // path; canonicalFilePath resolves links, so both sides compare alike.
        const QString proc = QString("/proc/%1").arg(pid);
        const QString file = QFileInfo(database).canonicalFilePath();
        bool open = false;
        const QDir fds(proc + "/fd");
        for (const QString& fd :
             fds.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot))
            if (QFile::symLinkTarget(fds.filePath(fd)) == file) open = true;
        if (!open) return false;
        // On Linux the main thread's id equals the pid, so task/<pid> describes that one thread,
        // not the whole process.
        QFile stat(QString("%1/task/%2/stat").arg(proc).arg(pid));
        if (!stat.open(QIODevice::ReadOnly)) return false;
        const QByteArray fields = stat.readAll();
        // The state letter follows ") " after the command name; searching from the end copes with
        // a command name that itself holds ')'. Only S, an interruptible sleep, passes.
        const qsizetype close = fields.lastIndexOf(')');
        if (close < 0 || fields.mid(close + 2, 1) != "S") return false;
        QFile wchan(QString("%1/task/%2/wchan").arg(proc).arg(pid));
        // If wchan cannot be read, the sleeping state alone is enough; if it can, an empty value,
        // "0" or a poll-family wait is accepted.
        if (!wchan.open(QIODevice::ReadOnly)) return true;
        const QByteArray where = wchan.readAll();
        return where == "0" || where.isEmpty() || where.contains("poll");
    }

    static bool waitUntilRunning(QProcess& process, const QString& database) {
        // Five positive looks in a row, 100 ms apart, mean about half a second of steady idling;
        // one negative look resets the count. The loop gives up after 60 s or once the process
        // stops running.
        int inARow = 0;
        const QDeadlineTimer deadline(60000);
        while (!deadline.hasExpired() && process.state() == QProcess::Running) {
            inARow = waitingWithTheDatabase(process.processId(), database) ? inARow + 1 : 0;
            if (inARow == 5) return true;
            QThread::msleep(100);
        }
        return false;
    }

    int orderCount() {
        fb::Connection c;
        c.open(db.params());
        // A connection of the test process's own, so it also shows the file is usable from outside
        // the program.
        return c.query("SELECT COUNT(*) FROM ORDERS").value(0).value(0).toInt();
    }

    TestDatabase db{true};
    QProcess program;
    QProcess second;
};

class EndingSignalTest : public ProgramProcessTest, public testing::WithParamInterface<int> {};

TEST_P(EndingSignalTest, EndsCleanlyWithStatusZero) {
    start(program);
    ASSERT_TRUE(waitUntilRunning(program, db.path()));
    // kill returns 0 only when the signal was delivered.
    ASSERT_EQ(::kill(pid_t(program.processId()), GetParam()), 0);
    ASSERT_TRUE(program.waitForFinished(5000)) << "the program ends within 5 s";
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
    SettingsStore store(settingsFile());
    EXPECT_TRUE(store.readBool("Main", "Saved")) << "the main window's placement is saved";
    EXPECT_GT(orderCount(), 0) << "the database opens at once in another process";
}

// The name generator turns each signal number into a readable test name.
INSTANTIATE_TEST_SUITE_P(Signals, EndingSignalTest, testing::Values(SIGTERM, SIGINT, SIGHUP),
                         [](const testing::TestParamInfo<int>& info) {
                             return std::string(info.param == SIGTERM  ? "SIGTERM"
                                                : info.param == SIGINT ? "SIGINT"
                                                                       : "SIGHUP");
                         });

TEST_F(ProgramProcessTest, QtsOwnOptionsHaveNoEffect) {
    // Were "-platform" heeded, the program could not start at all.
    start(program, {"-platform", "no-such-platform", "-reverse"});
    ASSERT_TRUE(waitUntilRunning(program, db.path()));
    ::kill(pid_t(program.processId()), SIGTERM);
    ASSERT_TRUE(program.waitForFinished(5000));
    EXPECT_EQ(program.exitCode(), 0);
}

} // namespace
