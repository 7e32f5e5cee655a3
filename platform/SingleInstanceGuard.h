#pragma once

// The marker that only one copy of the program runs for a user: a lock file named "VANTOR2"
// in the user's runtime folder. Only a running owner keeps it: the marker of a process that died
// without releasing it is taken over, and so is one that names no owner (empty or unreadable)
// while no running program holds its lock.

#include <QString>

#include <memory>

class QLockFile;

class SingleInstanceGuard {
public:
    // The user's runtime folder (the temporary folder when there is none).
    SingleInstanceGuard();
    explicit SingleInstanceGuard(const QString& folder);
    ~SingleInstanceGuard();

    SingleInstanceGuard(const SingleInstanceGuard&) = delete;
    SingleInstanceGuard& operator=(const SingleInstanceGuard&) = delete;

    // False when another running instance holds the marker. The marker is held until this
    // object is destroyed.
    bool acquire();
    bool isHeld() const;

    QString fileName() const;

    static QString defaultFolder();

private:
    QString m_fileName;
    std::unique_ptr<QLockFile> m_lock;
};
