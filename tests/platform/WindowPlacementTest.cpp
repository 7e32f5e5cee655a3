/*
 * Tests WindowPlacement::attach, which saves a widget's placement into a section of a
 * SettingsStore when the widget closes and applies it when the widget is shown. Stored values are
 * checked through QSettings under the Order section, and ScriptedDialogs answers modal dialogs and
 * message boxes. Resizable windows store all four edges and the maximised state, fixed-size ones
 * only Left and Top. A refused close stores nothing, and a failing store shows an error while the
 * window still closes. RestoreTest applies a table of stored values, including off-screen ones, to
 * a window at (100, 80) sized 300 × 200.
 */
#include "platform/WindowPlacement.h"
#include "platform/ScriptedDialogs.h"
#include "platform/SettingsStore.h"

#include <QCloseEvent>
#include <QDialog>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

// Makes gtest print rectangles as position and size in failure messages.
static void PrintTo(const QRect& rect, std::ostream* out) {
    *out << "QRect(" << rect.x() << ", " << rect.y() << ", " << rect.width() << " x "
         << rect.height() << ")";
}

namespace {

class WindowPlacementTest : public ::testing::Test {
protected:
    QString path() const { return m_dir.filePath(QStringLiteral("Vantor.ini")); }

    // Reads the file directly, so a check sees only what was actually written.
    QVariant onDisk(const QString& name) const {
        return QSettings(path(), QSettings::IniFormat).value(QStringLiteral("Order/") + name);
    }

    QTemporaryDir m_dir;
    ScriptedDialogs m_dialogs{true};
};

TEST_F(WindowPlacementTest, ClosedWindowReopensWhereItWas) {
    SettingsStore store(path());
    {
        QWidget window;
        WindowPlacement::attach(&window, store, "Order", true);
        window.show();
        // Geometry is set after show, so the rectangle saved at close is this one. Right and
        // Bottom are left plus width and top plus height: 130 + 320 = 450 and 90 + 210 = 300.
        window.setGeometry(130, 90, 320, 210);
        window.close();

        EXPECT_EQ(onDisk("Left").toInt(), 130);
        EXPECT_EQ(onDisk("Top").toInt(), 90);
        EXPECT_EQ(onDisk("Right").toInt(), 450);
        EXPECT_EQ(onDisk("Bottom").toInt(), 300);
        // Booleans are written as the words true and false.
        EXPECT_EQ(onDisk("Maximized").toString(), "false");
        EXPECT_EQ(onDisk("Saved").toString(), "true");
        EXPECT_TRUE(WindowPlacement::isSaved(store, "Order"));
    }
    QWidget window;
    // This starting geometry must be replaced at show by the stored one.
    window.setGeometry(10, 10, 100, 100);
    WindowPlacement::attach(&window, store, "Order", true);
    window.show();
    EXPECT_EQ(window.geometry(), QRect(130, 90, 320, 210));
}

TEST_F(WindowPlacementTest, MaximisedWindowReopensMaximisedOverItsRestoredPlacement) {
    SettingsStore store(path());
    {
        QWidget window;
        WindowPlacement::attach(&window, store, "Order", true);
        window.show();
        // Set before maximising, so the stored edges are the restored rectangle (140 + 300 = 440),
        // not the maximised one.
        window.setGeometry(140, 100, 300, 200);
        window.showMaximized();
        ASSERT_TRUE(window.isMaximized());
        window.close();

        EXPECT_EQ(onDisk("Maximized").toString(), "true");
        EXPECT_EQ(onDisk("Left").toInt(), 140);
        EXPECT_EQ(onDisk("Right").toInt(), 440);
    }
    QWidget window;
    WindowPlacement::attach(&window, store, "Order", true);
    window.show();
    EXPECT_TRUE(window.isMaximized());
    // The stored rectangle sits under the maximised window as normalGeometry, so showNormal
    // returns to it.
    EXPECT_EQ(window.normalGeometry(), QRect(140, 100, 300, 200));

    // Shown again after being closed maximised: still the same restored placement.
    window.close();
    // Showing the same widget again must apply the stored state again.
    window.show();
    EXPECT_TRUE(window.isMaximized());
    EXPECT_EQ(window.normalGeometry(), QRect(140, 100, 300, 200));
    window.showNormal();
    EXPECT_EQ(window.geometry(), QRect(140, 100, 300, 200));
}

TEST_F(WindowPlacementTest, DialogEndedByItsButtonsSavesItsPlacement) {
    SettingsStore store(path());
    QDialog dialog;
    // The dialog starts at (60, 70), and the scripted answer moves it to (75, 85) before
    // accepting, so the saved Left and Top are its position when the modal run ends.
    dialog.setGeometry(60, 70, 200, 100);
    WindowPlacement::attach(&dialog, store, "Order", false);
    m_dialogs.answerModal([](QDialog* window) {
        window->setGeometry(75, 85, 200, 100);
        window->accept();
        return window->result();
    });

    EXPECT_EQ(m_dialogs.runModal(&dialog), QDialog::Accepted);

    EXPECT_EQ(onDisk("Left").toInt(), 75);
    EXPECT_EQ(onDisk("Top").toInt(), 85);
    // attach was given false, so no Right or Bottom is written.
    EXPECT_FALSE(onDisk("Right").isValid());
    EXPECT_FALSE(onDisk("Bottom").isValid());
    EXPECT_EQ(onDisk("Saved").toString(), "true");
}

class RefusingWindow : public QWidget {
protected:
    // Ignoring the event keeps the window open, so nothing may be saved.
    void closeEvent(QCloseEvent* event) override { event->ignore(); }
};

TEST_F(WindowPlacementTest, RefusedCloseSavesNothing) {
    SettingsStore store(path());
    RefusingWindow window;
    WindowPlacement::attach(&window, store, "Order", true);
    window.show();
    window.close();

    EXPECT_TRUE(window.isVisible());
    EXPECT_FALSE(WindowPlacement::isSaved(store, "Order"));
}

TEST_F(WindowPlacementTest, StoreFailureIsShownAndTheWindowClosesAllTheSame) {
    // An empty plain file takes the place of the store's folder.
    QFile blocker(path());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // The store's file would have to live inside a plain file: every write fails.
    SettingsStore store(path() + QStringLiteral("/Vantor.ini"));
    QWidget window;
    WindowPlacement::attach(&window, store, "Order", true);
    window.show();

    window.close();

    EXPECT_FALSE(window.isVisible());
    // Exactly one error box is shown, and its text names the store's file.
    ASSERT_EQ(m_dialogs.messages().size(), 1);
    const MessageRequest& shown = m_dialogs.messages().first().request;
    EXPECT_EQ(shown.caption, "Ошибка");
    EXPECT_EQ(shown.icon, MessageIcon::Error);
    EXPECT_TRUE(shown.text.contains(store.fileName())) << shown.text.toStdString();
}

// Restoring from stored values onto a window placed at (100, 80) sized 300 × 200.
struct RestoreCase {
    const char* name;
    // Written as strings to the Furn section before attach, so restoring must parse them.
    QMap<QString, QVariant> stored;
    // Passed to attach; when false, the window keeps its own 300 × 200 size.
    bool resizable;
    QRect expected;
    // Moved to the screen origin. The window system keeps the frame on the screen, so there
    // it is the frame's corner that lands on the origin.
    bool atOrigin = false;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const RestoreCase& c, std::ostream* out) {
    *out << c.name;
}

class RestoreTest : public ::testing::TestWithParam<RestoreCase> {};

TEST_P(RestoreTest, AppliesStoredRectangle) {
    QTemporaryDir dir;
    SettingsStore store(dir.filePath("Vantor.ini"));
    const RestoreCase& c = GetParam();
    for (auto it = c.stored.cbegin(); it != c.stored.cend(); ++it)
        store.writeString("Furn", it.key(), it.value().toString());

    QWidget window;
    window.setGeometry(100, 80, 300, 200);
    WindowPlacement::attach(&window, store, "Furn", c.resizable);
    window.show();

    if (c.atOrigin)
        EXPECT_EQ(QRect(window.frameGeometry().topLeft(), window.size()), c.expected);
    else
        EXPECT_EQ(window.geometry(), c.expected);
    // No case stores Maximized as true, so no window may end up maximised.
    EXPECT_FALSE(window.isMaximized());
}

// In OnlyTopLeft, Right and Bottom default to the current edges 400 and 280, giving 400 − 50 = 350
// by 280 − 40 = 240. TopLeftOnNoScreen keeps its stored 400 × 300 but lands at the origin, and
// LeftOfTheScreen does so at 300 × 200 because its Left is negative.
INSTANTIATE_TEST_SUITE_P(
    WindowPlacement, RestoreTest,
    ::testing::Values(
        RestoreCase{"NothingStored", {}, true, QRect(100, 80, 300, 200)},
        RestoreCase{"AllValues",
                    {{"Left", 20}, {"Top", 30}, {"Right", 520}, {"Bottom", 430}},
                    true,
                    QRect(20, 30, 500, 400)},
        RestoreCase{"FixedSizeKeepsItsSize",
                    {{"Left", 20}, {"Top", 30}, {"Right", 520}, {"Bottom", 430}},
                    false,
                    QRect(20, 30, 300, 200)},
        // The missing edges default to the current ones, not to the current size.
        RestoreCase{"OnlyTopLeft", {{"Left", 50}, {"Top", 40}}, true, QRect(50, 40, 350, 240)},
        RestoreCase{"TopLeftOnNoScreen",
                    {{"Left", 5000}, {"Top", 4000}, {"Right", 5400}, {"Bottom", 4300}},
                    true,
                    QRect(0, 0, 400, 300),
                    true},
        RestoreCase{"LeftOfTheScreen",
                    {{"Left", -60}, {"Top", 100}, {"Right", 240}, {"Bottom", 300}},
                    true,
                    QRect(0, 0, 300, 200),
                    true},
        RestoreCase{"MaximizedFalse",
                    {{"Left", 20}, {"Top", 30}, {"Maximized", "false"}},
                    false,
                    QRect(20, 30, 300, 200)}),
    [](const ::testing::TestParamInfo<RestoreCase>& info) { return info.param.name; });

} // namespace
