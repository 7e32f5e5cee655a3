#include "platform/SingleInstanceGuard.h"

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QStandardPaths>

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A marker whose content does not name its owner (empty, cut short by a crash, or unreadable)
// belongs to a running program only while that program holds the file's lock, which it takes
// before writing anything. Removes such a marker when nobody holds it; false otherwise.
bool removeOwnerlessMarker(const QString& fileName) {
    const QByteArray path = QFile::encodeName(fileName);
    int fd = ::open(path.constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0 && errno == EACCES && ::chmod(path.constData(), S_IRUSR | S_IWUSR) == 0)
        fd = ::open(path.constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0) return false;
    bool removed = false;
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        // Removed while locked, so that a program starting meanwhile cannot lose its new marker.
        removed = ::unlink(path.constData()) == 0;
        ::flock(fd, LOCK_UN);
    }
    ::close(fd);
    return removed;
}

} // namespace

SingleInstanceGuard::SingleInstanceGuard() : SingleInstanceGuard(defaultFolder()) {}

SingleInstanceGuard::SingleInstanceGuard(const QString& folder)
    : m_fileName(QDir(folder).filePath(QStringLiteral("VANTOR2"))),
      m_lock(std::make_unique<QLockFile>(m_fileName)) {
    // Only a dead owner makes the lock stale. By default age alone would as well, and where the
    // file system gives no native locks an instance running for half a minute would lose it.
    m_lock->setStaleLockTime(0);
}

SingleInstanceGuard::~SingleInstanceGuard() = default;

bool SingleInstanceGuard::acquire() {
    if (m_lock->isLocked() || m_lock->tryLock(0)) return true;
    // The lock file names a running owner (Qt checks the process) or names none at all.
    qint64 pid = 0;
    QString host, application;
    if (m_lock->error() != QLockFile::LockFailedError || m_lock->getLockInfo(&pid, &host, &application))
        return false;
    return removeOwnerlessMarker(m_fileName) && m_lock->tryLock(0);
}

bool SingleInstanceGuard::isHeld() const {
    return m_lock->isLocked();
}

QString SingleInstanceGuard::fileName() const {
    return m_fileName;
}

QString SingleInstanceGuard::defaultFolder() {
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty()) folder = QDir::tempPath();
    return folder;
}
