// The start of an installed program: its files in the operator's data folder, seeded from the
// installation, and a new database made from the installed schema on the first start.

#include "app/Startup.h"
#include "app/TFMain.h"
#include "data/TFData.h"
#include "platform/ScriptedDialogs.h"
#include "platform/SettingsStore.h"
#include "tests/support/TestDatabase.h"
#include "widgets/StatusPane.h"

#include <QDir>
#include <QFile>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace {

// A pretend installation under a temporary prefix (prefix/bin, prefix/share/vantor) and an
// operator whose data folder (XDG_DATA_HOME) is still empty.
class InstalledStartTest : public testing::Test {
protected:
    // Builds the prefix layout: usr/bin for the executable, and usr/share/vantor holding the four
    // installed files copied from VANTOR_INSTALL_DIR.
    void SetUp() override {
        ASSERT_TRUE(root.isValid());
        ASSERT_TRUE(QDir().mkpath(root.filePath("usr/bin")));
        ASSERT_TRUE(QDir().mkpath(installDir()));
        for (const char* name : {"schema.sql", "demo.sql", "UPDCLR.OLD", "Vantor.frf"})
            ASSERT_TRUE(QFile::copy(QDir(VANTOR_INSTALL_DIR).filePath(name),
                                    QDir(installDir()).filePath(name)))
                << name;
        // The old XDG_DATA_HOME is saved, and the variable is pointed into root so the operator's
        // folder lands inside the temporary directory.
        previousDataHome = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", root.filePath("home/.local/share").toLocal8Bit());
    }

    void TearDown() override {
        // A null value means the variable was unset before, so it is unset again rather than left
        // empty.
        if (previousDataHome.isNull())
            qunsetenv("XDG_DATA_HOME");
        else
            qputenv("XDG_DATA_HOME", previousDataHome);
    }

    QString installDir() const { return root.filePath("usr/share/vantor"); }
    // Ends in a slash so file names can be appended directly, as with startup.appDir().
    QString appDir() const { return root.filePath("home/.local/share/Vantor") + "/"; }
    QString database() const { return appDir() + "VANTOR.GDB"; }
    // A start of the program as if its executable lay in prefix/bin.
    std::unique_ptr<Startup> installedStart() const {
        auto s = std::make_unique<Startup>(
            StartupOptions{root.filePath("settings.ini"), root.path(), QString()});
        // Makes Startup look for the installation around usr/bin rather than beside the test
        // binary.
        s->setExecutableDir(root.filePath("usr/bin"));
        return s;
    }

    // Removed with all its contents when the fixture is destroyed.
    QTemporaryDir root{TestDatabase::templateFolder() + "/installed-XXXXXX"};
    QByteArray previousDataHome;
    ScriptedDialogs dialogs{true};
};

TEST_F(InstalledStartTest, FirstStartMakesAnEmptyDatabaseInTheOperatorsFolder) {
    {
        const auto started = installedStart();
        Startup& startup = *started;
        ASSERT_TRUE(startup.run());
        EXPECT_TRUE(dialogs.messages().isEmpty())
            << dialogs.messageTexts().join("; ").toStdString();
        EXPECT_TRUE(startup.home().installed);
        EXPECT_EQ(startup.appDir(), appDir());
        ASSERT_TRUE(startup.data()->connected());
        // The connection label shows the path in lower case.
        EXPECT_EQ(startup.mainWindow()->S_Conn->text(), database().toLower());
        EXPECT_EQ(startup.mainWindow()->statusBar()->currentMessage(),
                  "База данных создана: " + database());
        // No orders, no models and a single CFG row show the database came from schema.sql, not
        // demo.sql.
        EXPECT_EQ(startup.data()->T_Order->recordCount(), 0) << "the schema, not the demo data";
        EXPECT_EQ(startup.data()->T_Model->recordCount(), 0);
        EXPECT_EQ(startup.data()->T_Cfg->recordCount(), 1);
        for (const char* name : {"UPDCLR.OLD", "Vantor.frf", "schema.sql"})
            EXPECT_TRUE(QFileInfo::exists(appDir() + name)) << name << " seeded";
        // Nothing is written beside the executable. The installation folder still holds exactly
        // its four files.
        EXPECT_FALSE(QFileInfo::exists(root.filePath("usr/bin/VANTOR.GDB")));
        EXPECT_EQ(QDir(installDir()).entryList(QDir::Files).size(), 4)
            << "the installation is only read";
        startup.mainWindow()->show();
        QTest::qWait(20);
        EXPECT_TRUE(startup.mainWindow()->isVisible());
        // An order is posted so the second start can prove it opened the same file.
        startup.data()->T_Order->append();
        startup.data()->T_OrderCUSTOM_NAME->setValue("Первый заказчик");
        startup.data()->T_Order->post();
    }

    // The next start opens the same database and says nothing about it.
    const auto started = installedStart();
    Startup& again = *started;
    ASSERT_TRUE(again.run());
    EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.messageTexts().join("; ").toStdString();
    // An empty status message means no new database was reported.
    EXPECT_EQ(again.mainWindow()->statusBar()->currentMessage(), "");
    ASSERT_EQ(again.data()->T_Order->recordCount(), 1);
    EXPECT_EQ(again.data()->T_OrderCUSTOM_NAME->asString(), "Первый заказчик");
}

TEST_F(InstalledStartTest, ADatabaseNamedByAnAbsolutePathIsNeverMadeUp) {
    // A path elsewhere that is missing (an unmounted drive, a typing error) stays a failed
    // connection rather than a new empty database.
    const QString elsewhere = root.filePath("mnt/VANTOR.GDB");
    // The settings name an absolute path under root/mnt that does not exist.
    SettingsStore(root.filePath("settings.ini")).writeString("BASE", "DATABASE", elsewhere);
    const auto started = installedStart();
    Startup& startup = *started;
    ASSERT_TRUE(startup.run());
    // Only the connection error is shown. Neither the named file nor the default database in the
    // operator's folder is created.
    EXPECT_EQ(dialogs.messageTexts(), QStringList{"Ошибка подключения к базе!"});
    EXPECT_FALSE(QFileInfo::exists(elsewhere));
    EXPECT_FALSE(QFileInfo::exists(database()));
    EXPECT_TRUE(QFileInfo::exists(appDir() + "Vantor.frf")) << "the folder is seeded all the same";
}

TEST_F(InstalledStartTest, ASchemaThatFailsLeavesNoDatabaseAndSaysWhy) {
    QFile schema(QDir(installDir()).filePath("schema.sql"));
    ASSERT_TRUE(schema.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The installed schema is overwritten with invalid SQL so that creating the database fails.
    schema.write("CREATE TABLE BROKEN (;\n");
    schema.close();
    const auto started = installedStart();
    Startup& startup = *started;
    ASSERT_TRUE(startup.run());
    const QStringList texts = dialogs.messageTexts();
    ASSERT_EQ(texts.size(), 2) << texts.join("; ").toStdString();
    // The first message names the database path, then gives the reason after a colon and a
    // newline. The second is the connection error that follows.
    EXPECT_TRUE(texts[0].startsWith("Не удалось создать базу данных " + database() + ":\n"))
        << texts[0].toStdString();
    EXPECT_EQ(texts[1], "Ошибка подключения к базе!");
    EXPECT_FALSE(QFileInfo::exists(database()));
    EXPECT_EQ(startup.mainWindow()->statusBar()->currentMessage(), "");
}

TEST_F(InstalledStartTest, RunFromTheBuildFolderAMissingDatabaseIsNotMade) {
    // The installation files beside the executable: the build folder, AppDir as ever.
    for (const char* name : {"schema.sql", "UPDCLR.OLD", "Vantor.frf"})
        ASSERT_TRUE(
            QFile::copy(QDir(installDir()).filePath(name), root.filePath("usr/bin/") + name));
    // With the files copied into usr/bin, the executable's folder looks like a build folder.
    // Startup reports it is not installed and uses usr/bin as appDir, and the operator's folder is
    // never created.
    const auto started = installedStart();
    Startup& startup = *started;
    ASSERT_TRUE(startup.run());
    EXPECT_FALSE(startup.home().installed);
    EXPECT_EQ(startup.appDir(), root.filePath("usr/bin") + "/");
    EXPECT_EQ(dialogs.messageTexts(), QStringList{"Ошибка подключения к базе!"});
    EXPECT_FALSE(QFileInfo::exists(root.filePath("usr/bin/VANTOR.GDB")));
    EXPECT_FALSE(QFileInfo::exists(appDir()));
}

} // namespace
