#pragma once

// Files a test lays out before the program reads them, and reads back after it wrote them.

#include <QByteArray>
#include <QFile>
#include <QString>

#include <gtest/gtest.h>

// Replaces the file's content; the test fails when it cannot.
inline void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size()) << path.toStdString();
}

// The file's content; missing when it cannot be read.
inline QByteArray readFile(const QString& path, const QByteArray& missing = {}) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : missing;
}
