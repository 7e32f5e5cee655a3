// Where the program keeps its files: the executable's folder when run from the build folder,
// the operator's data folder when installed, seeded without touching the operator's files.

#include "platform/AppHome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

void writeFile(const QString& path, const QByteArray& content) {
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path())) << path.toStdString();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(content);
}

QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Folders under a temporary root; files named in `files` are created (with "/" for folders).
struct HomeCase {
    const char* name;
    QStringList files;
    const char* executableDir;
    bool installed;
    const char* appDir; // relative to the root; "DATA" stands for the data home's Vantor
    const char* installDir;
};

std::ostream& operator<<(std::ostream& out, const HomeCase& c) {
    return out << c.name;
}

class AppHomeRule : public testing::TestWithParam<HomeCase> {};

TEST_P(AppHomeRule, TellsTheBuildFolderFromAnInstallation) {
    const HomeCase& c = GetParam();
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString base = root.path() + "/";
    for (const QString& file : c.files) {
        if (file.endsWith('/'))
            ASSERT_TRUE(QDir().mkpath(base + file));
        else
            writeFile(base + file, "--");
    }
    const QString dataHome = base + "home/.local/share";
    const auto expected = [&](const char* folder) {
        return QString(folder) == "DATA" ? dataHome + "/Vantor/" : base + folder;
    };

    const AppHome home = findAppHome(base + c.executableDir, dataHome);
    EXPECT_EQ(home.installed, c.installed);
    EXPECT_EQ(home.appDir, expected(c.appDir));
    EXPECT_EQ(home.installDir, expected(c.installDir));
    EXPECT_TRUE(home.appDir.endsWith('/'));
    EXPECT_FALSE(QDir(dataHome).exists()) << "finding the home creates nothing";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AppHomeRule,
    testing::Values(HomeCase{"BuildFolder",
                             {"build/bin/vantor", "build/bin/schema.sql"},
                             "build/bin",
                             false,
                             "build/bin/",
                             "build/bin/"},
                    HomeCase{"BuildFolderWithTrailingSlash",
                             {"build/bin/schema.sql"},
                             "build/bin/",
                             false,
                             "build/bin/",
                             "build/bin/"},
                    HomeCase{"InstalledPrefix",
                             {"usr/bin/vantor", "usr/share/vantor/schema.sql"},
                             "usr/bin",
                             true,
                             "DATA",
                             "usr/share/vantor/"},
                    HomeCase{"InstalledUnderLocal",
                             {"usr/local/bin/", "usr/local/share/vantor/schema.sql"},
                             "usr/local/bin",
                             true,
                             "DATA",
                             "usr/local/share/vantor/"},
                    HomeCase{"FilesBesideWinOverAnInstallation",
                             {"opt/bin/schema.sql", "opt/share/vantor/schema.sql"},
                             "opt/bin",
                             false,
                             "opt/bin/",
                             "opt/bin/"},
                    HomeCase{"InstallationFolderWithoutSchema",
                             {"usr/bin/vantor", "usr/share/vantor/Vantor.frf"},
                             "usr/bin",
                             false,
                             "usr/bin/",
                             "usr/bin/"},
                    HomeCase{"NeitherStaysBesideTheExecutable",
                             {"somewhere/vantor"},
                             "somewhere",
                             false,
                             "somewhere/",
                             "somewhere/"}),
    [](const testing::TestParamInfo<HomeCase>& info) { return std::string(info.param.name); });

class AppHomeSeed : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(root.isValid());
        home = {root.filePath("data/Vantor") + "/", root.filePath("share/vantor") + "/", true};
        for (const char* name : {"schema.sql", "UPDCLR.OLD", "Vantor.frf", "Kalkon.hlp"})
            writeFile(home.installDir + name, QByteArray("installed ") + name);
    }

    QTemporaryDir root;
    AppHome home;
};

TEST_F(AppHomeSeed, FirstStartCreatesTheFolderWithEveryInstallationFile) {
    writeFile(home.installDir + "pictures/door.png", "picture");
    const QStringList copied = seedAppDir(home);
    EXPECT_EQ(copied, QStringList({"Kalkon.hlp", "UPDCLR.OLD", "Vantor.frf", "schema.sql"}));
    for (const QString& name : copied)
        EXPECT_EQ(readFile(home.appDir + name), "installed " + name.toUtf8());
    EXPECT_FALSE(QFileInfo::exists(home.appDir + "pictures")) << "folders are not seeded";
    EXPECT_TRUE(seedAppDir(home).isEmpty()) << "a second start copies nothing";
}

TEST_F(AppHomeSeed, NeverOverwritesTheOperatorsFiles) {
    writeFile(home.appDir + "Vantor.frf", "the operator's own template");
    writeFile(home.appDir + "UPDCLR.OLD", "");
    ASSERT_TRUE(QDir().mkpath(home.appDir + "Kalkon.hlp"));
    const QStringList copied = seedAppDir(home);
    EXPECT_EQ(copied, QStringList({"schema.sql"}));
    EXPECT_EQ(readFile(home.appDir + "Vantor.frf"), "the operator's own template");
    EXPECT_EQ(readFile(home.appDir + "UPDCLR.OLD"), "");
    EXPECT_TRUE(QFileInfo(home.appDir + "Kalkon.hlp").isDir());
}

TEST_F(AppHomeSeed, UpgradeScriptsAreNeverSeeded) {
    // Each start retires the script it ran; seeding it again would run it at every start.
    writeFile(home.installDir + "upd1.sql", "UPDATE CFG SET NUMBERS = 0;");
    writeFile(home.installDir + "UPDclr.SQL", "DELETE FROM ORDERS;");
    seedAppDir(home);
    EXPECT_FALSE(QFileInfo::exists(home.appDir + "upd1.sql"));
    EXPECT_FALSE(QFileInfo::exists(home.appDir + "UPDclr.SQL"));
    EXPECT_TRUE(QFileInfo::exists(home.appDir + "UPDCLR.OLD"));
}

TEST_F(AppHomeSeed, CopiesOfReadOnlyFilesAreTheOperatorsToChange) {
    ASSERT_TRUE(QFile::setPermissions(home.installDir + "UPDCLR.OLD",
                                      QFile::ReadOwner | QFile::ReadUser | QFile::ReadOther));
    seedAppDir(home);
    EXPECT_TRUE(QFile::permissions(home.appDir + "UPDCLR.OLD") & QFile::WriteOwner);
}

TEST_F(AppHomeSeed, RunFromTheBuildFolderNothingIsCopied) {
    const AppHome build{home.installDir, home.installDir, false};
    EXPECT_TRUE(seedAppDir(build).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(home.appDir));
}

TEST_F(AppHomeSeed, AFolderThatCannotBeMadeIsReportedInRussian) {
    writeFile(root.filePath("data"), "a file where the data folder should be");
    try {
        seedAppDir(home);
        FAIL() << "seeding under a file succeeded";
    } catch (const AppHomeError& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith("Не удалось создать папку")) << e.what();
    }
}

} // namespace
