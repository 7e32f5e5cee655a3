/*
 * Tests a SettingsStore that reads and writes an INI file, and the loadConnectionSettings and
 * saveConnectionSettings helpers built on it. Each test gets a fresh temporary folder from the
 * fixture. Files are prepared with writeFile and then checked through a separate QSettings, so the
 * assertions see what any other reader of the file would see. The cases cover creating the BASE
 * defaults, round trips, typed reads with fallbacks, writes that throw SettingsStoreError, and a
 * damaged file that is left untouched until the first write copies it aside.
 */
#include "platform/SettingsStore.h"
#include "platform/ConnectionSettings.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class SettingsStoreTest : public ::testing::Test {
protected:
    // The file lives inside m_dir, so every test starts without it and it is removed together with
    // the fixture.
    QString path() const { return m_dir.filePath(QStringLiteral("Vantor.ini")); }

    // Replaces the whole file. A failed ASSERT_TRUE returns only from this helper, so the calling
    // test keeps running and its later checks fail instead.
    void writeFile(const QByteArray& text) const {
        QFile file(path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }

    // What another process would read from the file.
    QStringList keysOnDisk(const QString& section) const {
        // A fresh QSettings reads the file as it is now, apart from whatever the store under test
        // holds in memory.
        QSettings settings(path(), QSettings::IniFormat);
        settings.beginGroup(section);
        return settings.childKeys();
    }

    QTemporaryDir m_dir;
};

// Loading writes the defaults back when the section is missing. SERVER is stored even with an
// empty value, and contains() tells that apart from an absent key.
TEST_F(SettingsStoreTest, MissingBaseSectionIsCreatedWithTheDefaults) {
    SettingsStore store(path());
    const ConnectionSettings settings = loadConnectionSettings(store);

    EXPECT_EQ(settings.database, "VANTOR.GDB");
    EXPECT_EQ(settings.clientLibrary, "libfbclient.so.2");
    EXPECT_EQ(settings.server, "");

    QSettings onDisk(path(), QSettings::IniFormat);
    EXPECT_EQ(onDisk.value("BASE/DATABASE").toString(), "VANTOR.GDB");
    EXPECT_EQ(onDisk.value("BASE/CLIENTLIB").toString(), "libfbclient.so.2");
    EXPECT_TRUE(onDisk.contains("BASE/SERVER"));
    EXPECT_EQ(onDisk.value("BASE/SERVER").toString(), "");
}

// Unlike the previous case, BASE exists here: the missing CLIENTLIB and SERVER fall back to
// defaults in memory, but keysOnDisk shows that only DATABASE is in the file.
TEST_F(SettingsStoreTest, PresentBaseSectionIsReadAndMissingValuesAreNotWritten) {
    writeFile("[BASE]\nDATABASE=/srv/doors/vantor.fdb\n");
    SettingsStore store(path());

    const ConnectionSettings settings = loadConnectionSettings(store);

    EXPECT_EQ(settings.database, "/srv/doors/vantor.fdb");
    EXPECT_EQ(settings.clientLibrary, "libfbclient.so.2");
    EXPECT_EQ(settings.server, "");
    EXPECT_EQ(keysOnDisk("BASE"), QStringList{"DATABASE"});
}

// The first store is destroyed in its own scope before a second one reads, so the values must have
// reached the disk, Cyrillic path included.
TEST_F(SettingsStoreTest, StoredConnectionSettingsAreReadAsWritten) {
    {
        SettingsStore store(path());
        saveConnectionSettings(store, {"/data/ВАНТОР.GDB", "/opt/fb/libfbclient.so", "office"});
    }
    SettingsStore store(path());
    const ConnectionSettings settings = loadConnectionSettings(store);
    EXPECT_EQ(settings.database, "/data/ВАНТОР.GDB");
    EXPECT_EQ(settings.clientLibrary, "/opt/fb/libfbclient.so");
    EXPECT_EQ(settings.server, "office");
}

TEST_F(SettingsStoreTest, ValuesReadBackWithTheirTypesOrTheirDefaults) {
    // Top=abc is not a number and Flag=maybe is not a boolean, so those reads return the caller's
    // default, while Saved=1 counts as true.
    writeFile("[Main]\nLeft=120\nTop=abc\nMaximized=true\nSaved=1\nFlag=maybe\n");
    SettingsStore store(path());

    EXPECT_TRUE(store.sectionExists("Main"));
    EXPECT_FALSE(store.sectionExists("Order"));
    EXPECT_EQ(store.readInt("Main", "Left", -1), 120);
    EXPECT_EQ(store.readInt("Main", "Top", -1), -1);
    EXPECT_EQ(store.readInt("Main", "Right", 77), 77);
    EXPECT_TRUE(store.readBool("Main", "Maximized"));
    EXPECT_TRUE(store.readBool("Main", "Saved"));
    EXPECT_TRUE(store.readBool("Main", "Flag", true));
    // When no default is passed, a key in a missing section reads as false.
    EXPECT_FALSE(store.readBool("Order", "Saved"));
    EXPECT_EQ(store.readString("Order", "Left", "x"), "x");

    // No flush is called, yet a second store opened on the same path sees both values.
    store.writeInt("Order", "Left", -15);
    store.writeBool("Order", "Saved", true);
    SettingsStore reopened(path());
    EXPECT_EQ(reopened.readInt("Order", "Left"), -15);
    EXPECT_TRUE(reopened.readBool("Order", "Saved"));
}

TEST_F(SettingsStoreTest, WriteThatCannotReachTheFileThrowsWithTheFileName) {
    // A file where the store's folder should be: no user, not even root, can write there.
    writeFile("not a folder");
    // The parent of this path is the plain file just written, so opening it for writing must fail.
    const QString unreachable = path() + QStringLiteral("/Vantor.ini");
    SettingsStore store(unreachable);

    try {
        // The thrown error must name both the file and the key being written.
        store.writeInt("Main", "Left", 1);
        FAIL() << "the write did not fail";
    } catch (const SettingsStoreError& error) {
        EXPECT_TRUE(error.message().contains(unreachable)) << error.what();
        EXPECT_TRUE(error.message().contains("Left")) << error.what();
    }
}

TEST_F(SettingsStoreTest, DamagedFileIsLeftAloneUntilAWriteKeepsACopyOfIt) {
    // The valid lines come first so that a partial read still finds DATABASE; the bytes after them
    // make the file count as damaged.
    const QByteArray damaged = "[BASE]\nDATABASE=/srv/doors/vantor.fdb\n\xff\xfe garbage [[[\n";
    writeFile(damaged);
    SettingsStore store(path());
    // The report names the file and also the name its copy will get.
    ASSERT_TRUE(store.isDamaged());
    EXPECT_TRUE(store.damageReport().contains(path()));
    EXPECT_TRUE(store.damageReport().contains(store.damagedCopyName()));

    const ConnectionSettings settings = loadConnectionSettings(store);
    EXPECT_EQ(settings.database, "/srv/doors/vantor.fdb") << "what could be read is used";
    QFile file(path());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), damaged) << "reading writes nothing";
    file.close();
    EXPECT_FALSE(QFile::exists(store.damagedCopyName()));

    // The first write puts the original bytes at damagedCopyName before replacing the file, so the
    // copy equals the damaged content byte for byte.
    EXPECT_NO_THROW(saveConnectionSettings(store, {"/srv/doors/new.fdb", "libfbclient.so.2", ""}));
    QFile copy(store.damagedCopyName());
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), damaged);
    // A new store on the same path reads the value just saved.
    EXPECT_EQ(loadConnectionSettings(*std::make_unique<SettingsStore>(path())).database, "/srv/doors/new.fdb");
}

} // namespace
