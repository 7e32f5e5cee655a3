#pragma once

// A fresh database file for one test, in a temporary folder of its own that is removed with
// the object. The file is a copy of a template built once per test run from the installation
// scripts (install/schema.sql, and install/demo.sql with its pictures for a demo database)
// through the same installer as vantor-initdb; the template is rebuilt when those files or
// the test executable are newer than it.

#include "data/fb/Connection.h"

#include <QTemporaryDir>

class TestDatabase {
public:
    explicit TestDatabase(bool demo = false);

    QString path() const;             // the database file
    fb::ConnectParams params() const; // embedded, on path()
    QString dir() const;              // the test's own folder, usable as AppDir

    // The folder of the templates and their lock: $VANTOR_TEST_TMP, else the system's.
    static QString templateFolder();

private:
    QTemporaryDir m_dir;
    QString m_path;
};
