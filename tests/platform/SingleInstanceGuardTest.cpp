/*
 * Tests SingleInstanceGuard, which claims a folder for a single running instance through a marker
 * file named VANTOR2. acquire succeeds only when no live owner holds the marker. A second guard in
 * the same folder is refused, and the marker disappears when its holder is destroyed. A marker
 * left by an ended process, or one naming no readable owner, is taken over. A marker whose file
 * lock is held still blocks, whatever its content.
 */
#include "platform/SingleInstanceGuard.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QProcess>
#include <QSysInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

namespace {

class SingleInstanceGuardTest : public ::testing::Test {
protected:
    QTemporaryDir m_dir;
};

TEST_F(SingleInstanceGuardTest, SecondInstanceIsRefusedUntilTheFirstEnds) {
    // Held in a unique_ptr so the test can end the first instance partway through with reset().
    auto first = std::make_unique<SingleInstanceGuard>(m_dir.path());
    ASSERT_TRUE(first->acquire());
    EXPECT_TRUE(QFile::exists(m_dir.filePath("VANTOR2")));

    SingleInstanceGuard second(m_dir.path());
    EXPECT_FALSE(second.acquire());
    EXPECT_FALSE(second.isHeld());

    // Destroying the holder deletes the marker, which lets the third guard acquire.
    first.reset();
    EXPECT_FALSE(QFile::exists(m_dir.filePath("VANTOR2")));
    SingleInstanceGuard third(m_dir.path());
    EXPECT_TRUE(third.acquire());
}

TEST_F(SingleInstanceGuardTest, LongRunningOwnerKeepsTheMarker) {
    SingleInstanceGuard first(m_dir.path());
    ASSERT_TRUE(first.acquire());
    // As if the first instance had been running for an hour.
    const QByteArray lockPath = QFile::encodeName(m_dir.filePath("VANTOR2"));
    // Backdating the marker shows that age alone does not make it stale while its owner, this
    // process, is still running.
    const time_t hourAgo = static_cast<time_t>(QDateTime::currentSecsSinceEpoch() - 3600);
    const utimbuf times{hourAgo, hourAgo};
    ASSERT_EQ(utime(lockPath.constData(), &times), 0);

    SingleInstanceGuard second(m_dir.path());
    EXPECT_FALSE(second.acquire());
}

TEST_F(SingleInstanceGuardTest, MarkerOfACrashedInstanceIsTakenOver) {
    // A process that has ended stands for the crashed owner.
    QProcess gone;
    // The process ends before the marker is written, so the pid recorded there names no running
    // process.
    gone.start(QStringLiteral("true"));
    ASSERT_TRUE(gone.waitForStarted());
    const qint64 pid = gone.processId();
    ASSERT_TRUE(gone.waitForFinished());

    QFile lock(m_dir.filePath("VANTOR2"));
    ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
    // Pid, application name and host name each go on their own line, with this machine's name, so
    // the marker differs from a live owner's only in its pid.
    lock.write(QByteArray::number(pid) + '\n' + QCoreApplication::applicationName().toUtf8() +
               '\n' + QSysInfo::machineHostName().toUtf8() + '\n');
    lock.close();

    SingleInstanceGuard guard(m_dir.path());
    EXPECT_TRUE(guard.acquire());
}

// A marker that names no owner: left empty or cut short by a crash, or made unreadable.
struct OwnerlessMarker {
    // Used as the test-name suffix by the instantiation below.
    const char* name;
    QByteArray content;
    QFileDevice::Permissions permissions;
};

class OwnerlessMarkerTest : public testing::TestWithParam<OwnerlessMarker> {
protected:
    // The content is written before the permissions are applied, so the unreadable case can still
    // be filled before its rights are removed.
    void SetUp() override {
        QFile lock(path());
        ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
        lock.write(GetParam().content);
        lock.close();
        ASSERT_TRUE(lock.setPermissions(GetParam().permissions));
    }
    QString path() const { return m_dir.filePath("VANTOR2"); }

    QTemporaryDir m_dir;
};

TEST_P(OwnerlessMarkerTest, IsTakenOverWhenNobodyHoldsIt) {
    SingleInstanceGuard guard(m_dir.path());
    EXPECT_TRUE(guard.acquire());
    EXPECT_TRUE(guard.isHeld());
}

TEST_P(OwnerlessMarkerTest, BlocksWhileAProgramHoldsItsLock) {
    // A program that has just created the marker holds its lock before writing its name.
    QFile::setPermissions(path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const int fd = ::open(QFile::encodeName(path()).constData(), O_RDWR);
    ASSERT_GE(fd, 0);
    // LOCK_NB makes the test fail at once instead of hanging if the lock were taken. While fd
    // holds the lock, acquire must fail and must leave the marker in place.
    ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
    SingleInstanceGuard guard(m_dir.path());
    EXPECT_FALSE(guard.acquire());
    EXPECT_TRUE(QFile::exists(path()));
    ::close(fd);
}

// Each marker case, empty, garbage or with no permissions, runs through both tests above.
INSTANTIATE_TEST_SUITE_P(
    Markers, OwnerlessMarkerTest,
    testing::Values(OwnerlessMarker{"empty", "", QFileDevice::ReadOwner | QFileDevice::WriteOwner},
                    OwnerlessMarker{"garbage", "\xff\xfe not a process\n", QFileDevice::ReadOwner | QFileDevice::WriteOwner},
                    OwnerlessMarker{"unreadable", "", QFileDevice::Permissions()}),
    [](const testing::TestParamInfo<OwnerlessMarker>& info) { return std::string(info.param.name); });

} // namespace
