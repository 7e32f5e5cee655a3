/*
 * Checks the splash screen in four ways: splashWanted's rule for the command-line arguments; the
 * window's size, flags, centring and mask; the name painted over the picture; and that each
 * embedded image asset loads at its size with an alpha channel. Tests reading paths under :/assets
 * call initAssets first.
 */
#include "app/Splash.h"
#include "app/Assets.h"

#include <QBitmap>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>

#include <gtest/gtest.h>

namespace {

// name is both the printed value and the generated test name, so it must be unique and made of
// identifier characters.
struct ArgumentsCase {
    const char* name;
    QStringList arguments;
    bool wanted;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const ArgumentsCase& c, std::ostream* out) {
    *out << c.name;
}

class SplashWantedTest : public ::testing::TestWithParam<ArgumentsCase> {};

// Only an exact "off" or "OFF" right after the program name suppresses the splash. "Off" does not,
// nor does a later "off"; extra arguments after it do not matter, and an empty list still wants
// the splash.
TEST_P(SplashWantedTest, OnlyOffOrOFFFirstSuppressesIt) {
    EXPECT_EQ(splashWanted(GetParam().arguments), GetParam().wanted);
}

INSTANTIATE_TEST_SUITE_P(
    Splash, SplashWantedTest,
    ::testing::Values(ArgumentsCase{"Lower", {"vantor", "off"}, false},
                      ArgumentsCase{"Upper", {"vantor", "OFF"}, false},
                      ArgumentsCase{"LowerThenMore", {"vantor", "off", "x"}, false},
                      ArgumentsCase{"Mixed", {"vantor", "Off"}, true},
                      ArgumentsCase{"Other", {"vantor", "x"}, true},
                      ArgumentsCase{"OffSecond", {"vantor", "x", "off"}, true},
                      ArgumentsCase{"None", {"vantor"}, true}, ArgumentsCase{"Empty", {}, true}),
    [](const ::testing::TestParamInfo<ArgumentsCase>& info) { return info.param.name; });

TEST(SplashTest, BorderlessOnTopCentredAndCutToThePicture) {
    TSplash splash;
    splash.showAndPaint();

    EXPECT_TRUE(splash.isVisible());
    // 266 × 332 is the size of splash.png, so the window is exactly the picture.
    EXPECT_EQ(splash.size(), QSize(266, 332));
    EXPECT_TRUE(splash.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(splash.windowFlags() & Qt::WindowStaysOnTopHint);
    const QPoint screenCentre = splash.screen()->availableGeometry().center();
    // The 2 px Manhattan tolerance allows for QRect::center rounding on either rectangle.
    EXPECT_LE((splash.geometry().center() - screenCentre).manhattanLength(), 2);

    // The picture's transparent corners are cut away, its middle kept.
    const QRegion outline = splash.mask();
    EXPECT_FALSE(outline.isEmpty());
    // (1,1) and (264,1) lie in the top corners, (133,166) is the centre, and (133,330) the bottom
    // middle of the 266 × 332 window.
    EXPECT_FALSE(outline.contains(QPoint(1, 1)));
    EXPECT_FALSE(outline.contains(QPoint(264, 1)));
    EXPECT_TRUE(outline.contains(QPoint(133, 166)));
    EXPECT_TRUE(outline.contains(QPoint(133, 330)));
}

TEST(SplashTest, NameIsDrawnOverThePicture) {
    initAssets();
    const QImage picture = QImage(":/assets/splash.png").convertToFormat(QImage::Format_ARGB32);
    TSplash splash;
    const QImage drawn = splash.grab().toImage().convertToFormat(QImage::Format_ARGB32);

    int navy = 0;
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x) {
            const QColor c = drawn.pixelColor(x, y);
            // Strongly blue pixels with little red or green are taken as the painted name. More
            // than 300 of them, and an image unlike the bare picture, show something was drawn.
            if (c.blue() > 100 && c.red() < 40 && c.green() < 40) ++navy;
        }
    EXPECT_GT(navy, 300);
    EXPECT_NE(drawn, picture);
}

struct AssetCase {
    const char* path;
    QSize size;
};

void PrintTo(const AssetCase& c, std::ostream* out) {
    *out << c.path;
}

class AssetTest : public ::testing::TestWithParam<AssetCase> {};

TEST_P(AssetTest, LoadsWithItsSizeAndTransparency) {
    initAssets();
    const QImage image(QString::fromLatin1(GetParam().path));
    ASSERT_FALSE(image.isNull()) << GetParam().path;
    EXPECT_EQ(image.size(), GetParam().size);
    EXPECT_TRUE(image.hasAlphaChannel());
}

INSTANTIATE_TEST_SUITE_P(
    Assets, AssetTest,
    ::testing::Values(
        AssetCase{":/assets/splash.png", {266, 332}}, AssetCase{":/assets/vantor.png", {64, 64}},
        AssetCase{":/assets/tree0.png", {34, 34}}, AssetCase{":/assets/tree1.png", {34, 34}},
        AssetCase{":/assets/tree2.png", {34, 34}}, AssetCase{":/assets/tree3.png", {34, 34}},
        AssetCase{":/assets/add.png", {24, 24}}, AssetCase{":/assets/edit.png", {24, 24}},
        AssetCase{":/assets/delete.png", {24, 24}}, AssetCase{":/assets/find.png", {24, 24}},
        AssetCase{":/assets/dates.png", {24, 24}}, AssetCase{":/assets/print.png", {24, 24}},
        AssetCase{":/assets/first.png", {24, 24}}, AssetCase{":/assets/prior.png", {24, 24}},
        AssetCase{":/assets/next.png", {24, 24}}, AssetCase{":/assets/last.png", {24, 24}},
        AssetCase{":/assets/refresh.png", {24, 24}}),
    [](const ::testing::TestParamInfo<AssetCase>& info) {
        // The test name is the file's base name: ":/assets/tree0.png" gives "tree0", so every path
        // listed must end in a distinct name.
        std::string name =
            QString::fromLatin1(info.param.path).section('/', -1).section('.', 0, 0).toStdString();
        return name;
    });

} // namespace
