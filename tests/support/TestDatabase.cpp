/*
 * Gives each test a private copy of a database file built from the installation scripts.
 * newestSource finds the latest modification time among the schema script, the test executable
 * and, for a demo database, the demo script and pictures. templateFile rebuilds the template when
 * it is missing or older than that time. The constructor holds a file lock in the template folder
 * while it builds and copies, so concurrent test processes never see a half-built template.
 */
#include "tests/support/TestDatabase.h"

#include "data/DatabaseInstaller.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>

#include <stdexcept>
#include <unistd.h>

namespace {

QDateTime newestSource(bool demo) {
    QStringList files{QString::fromUtf8(VANTOR_INSTALL_DIR "/schema.sql"),
                      QCoreApplication::applicationFilePath()};
    if (demo) {
        files << QString::fromUtf8(VANTOR_INSTALL_DIR "/demo.sql");
        // Every file in the pictures folder counts, so a changed picture also triggers a rebuild
        // of the demo template.
        QDirIterator pictures(QString::fromUtf8(VANTOR_INSTALL_DIR "/pictures"), QDir::Files);
        while (pictures.hasNext())
            files << pictures.next();
    }
    QDateTime newest;
    for (const QString& file : files) {
        const QDateTime modified = QFileInfo(file).lastModified();
        if (!newest.isValid() || modified > newest) newest = modified;
    }
    return newest;
}

// Makes sure the template exists and is up to date; to be called under the template lock.
QString templateFile(bool demo) {
    const QDir folder(TestDatabase::templateFolder());
    const QString path = folder.filePath(demo ? QStringLiteral("template-demo.fdb")
                                              : QStringLiteral("template.fdb"));
    const QFileInfo info(path);
    if (info.exists() && info.lastModified() >= newestSource(demo)) return path;

    // The template is built under a name carrying the process id. The template's own name
    // therefore only ever points at a finished file, because rename happens after the install has
    // completed.
    const QString building =
        path + QStringLiteral(".%1.tmp").arg(QCoreApplication::applicationPid());
    QFile::remove(building);
    installDatabase(building, QString::fromUtf8(VANTOR_INSTALL_DIR), demo);
    // The old template is removed first because QFile::rename does not replace an existing file.
    QFile::remove(path);
    if (!QFile::rename(building, path))
        throw std::runtime_error("cannot move the test database template into place");
    return path;
}

} // namespace

QString TestDatabase::templateFolder() {
    QString folder = qEnvironmentVariable("VANTOR_TEST_TMP");
    if (folder.isEmpty())
        folder = QDir(QDir::tempPath())
                     .filePath(QStringLiteral("vantor-test-%1").arg(qulonglong(getuid())));
    QDir().mkpath(folder);
    return folder;
}

TestDatabase::TestDatabase(bool demo) {
    if (!m_dir.isValid())
        throw std::runtime_error("cannot create a temporary folder for the test database");
    // Every test's file has the same name inside its own temporary folder, so dir() can serve as
    // the program's folder.
    m_path = QDir(m_dir.path()).filePath(QStringLiteral("VANTOR.GDB"));

    QLockFile lock(QDir(templateFolder()).filePath(QStringLiteral("template.lock")));
    lock.setStaleLockTime(0); // a lock is stale only when its owner is gone
    if (!lock.lock()) throw std::runtime_error("cannot lock the test database template");
    const QString source = templateFile(demo);
    if (!QFile::copy(source, m_path))
        throw std::runtime_error("cannot copy the test database template");
    // Owner read and write are set on the copy, so it is writable whatever mode the template file
    // has.
    QFile::setPermissions(m_path, QFile::ReadOwner | QFile::WriteOwner);
}

QString TestDatabase::path() const {
    return m_path;
}

fb::ConnectParams TestDatabase::params() const {
    fb::ConnectParams p;
    p.database = m_path;
    return p;
}

QString TestDatabase::dir() const {
    return m_dir.path();
}
