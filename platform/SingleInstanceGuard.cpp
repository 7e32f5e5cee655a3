#include "platform/SingleInstanceGuard.h"

#include <QDir>
#include <QLockFile>
#include <QStandardPaths>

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
    return m_lock->isLocked() || m_lock->tryLock(0);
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
