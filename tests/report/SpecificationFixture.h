#pragma once

// The report module over the demo database, with the installation's template in the test's
// own AppDir and the scripted dialogs installed.

#include "data/TFData.h"
#include "platform/ScriptedDialogs.h"
#include "report/TFPrint.h"
#include "tests/support/TestDatabase.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <ostream>

// Texts in failure messages as they read.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << text.toStdString();
}

class SpecificationTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(QFile::copy(QStringLiteral(VANTOR_INSTALL_DIR "/Vantor.frf"), templatePath()));
        data.connectDatabase({db.path(), QString(), QString()});
        print = std::make_unique<TFPrint>(&data);
        // The spreadsheet program is not started by tests; the files it would open are kept.
        print->XlsExport1.openFile = [this](const QString& file) {
            opened << file;
            return true;
        };
    }

    QString templatePath() const { return QDir(db.dir()).filePath(TFPrint::TemplateFile); }
    QString file(const QString& name) const { return QDir(db.dir()).filePath(name); }

    void goToOrder(int id) { ASSERT_TRUE(data.T_Order->locate("ID_ORDER", id)) << id; }

    QStringList texts() const { return print->Rep1.prepared().texts(); }

    TestDatabase db{true};
    ScriptedDialogs dialogs{true};
    TFData data{db.dir()};
    std::unique_ptr<TFPrint> print;
    QStringList opened;
};
