/*
 * Builds and draws the splash window. The constructor fixes the window at Width by Height, loads
 * the resource picture scaled to exactly that size, uses the picture's alpha channel as the
 * window's shape and centres the window on the primary screen. paintEvent draws the picture, then
 * an optional progress strip, then the application title tilted and given a shadow and an outline.
 * showAndPaint and showProgress repaint at once instead of waiting for the event loop, so the
 * window stays current while start-up code runs. splashWanted decides from the command line
 * whether the window is shown at all.
 */
#include "app/Splash.h"

#include "app/Assets.h"
#include "platform/Dialogs.h"

#include <QBitmap>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>

namespace {

const QColor NameColor(0, 0, 128); // navy
const QColor ShadowColor(221, 221, 221);
const QColor BorderShadowColor(255, 255, 0);
constexpr double NameAngle = 11.0; // degrees, the name rising to the right
constexpr int ShadowOffset = 3;

} // namespace

TSplash::TSplash(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("TSplash"));
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedSize(Width, Height);

    // Must run before the ":/assets" path is read, or the picture is not found and stays null.
    initAssets();
    // The aspect ratio is ignored so that the pixmap, its mask and the painting coordinates all
    // match the fixed window size exactly.
    m_picture = QPixmap(QStringLiteral(":/assets/splash.png"))
                    .scaled(Width, Height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // A null or fully opaque picture sets no mask and leaves the window rectangular.
    if (!m_picture.isNull() && m_picture.hasAlpha()) setMask(m_picture.mask());

    // Without a primary screen the window keeps its default position.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect placement(QPoint(), size());
        // For example, an available area of 1920x1080 at the origin has its centre at (959, 539),
        // which puts this 266x332 window's top-left corner at (827, 374).
        placement.moveCenter(screen->availableGeometry().center());
        move(placement.topLeft());
    }
}

void TSplash::showAndPaint() {
    show();
    raise();
    repaint();
    // Lets the window system map and show the window before start-up continues.
    QCoreApplication::processEvents();
}

void TSplash::showProgress(const QString& text) {
    m_progress = text;
    // repaint() draws synchronously; a queued update() would not be painted while the caller goes
    // on without returning to the event loop.
    repaint();
}

void TSplash::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.drawPixmap(0, 0, m_picture);

    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(43);
    font.setBold(true);
    font.setItalic(true);

    const QString name = applicationTitle();
    const QFontMetrics metrics(font);
    QPainterPath text;
    // The text starts half its advance to the left of the origin and has its baseline half the
    // ascent below it, so the name sits roughly centred on the origin. A 200-pixel-wide name, for
    // example, starts at x = -100.
    text.addText(-metrics.horizontalAdvance(name) / 2.0, metrics.ascent() / 2.0, font, name);

    // The strip is drawn before the name, so the rotated name paints over it wherever the two
    // overlap.
    if (!m_progress.isEmpty()) {
        QFont small = painter.font();
        small.setPixelSize(11);
        painter.setFont(small);
        // The strip is 16 pixels in from each side and 36 tall; with Height 332 it covers y 268 to
        // 303.
        const QRect line(16, height() - 64, width() - 32, 36);
        painter.fillRect(line, QColor(255, 255, 255, 220));
        painter.setPen(NameColor);
        painter.drawText(line, Qt::AlignCenter | Qt::TextWordWrap, m_progress);
    }

    painter.save();
    // Moves the origin to (133, 139.44), the horizontal middle and 42% of the way down.
    painter.translate(width() / 2.0, height() * 0.42);
    // Screen y grows downward, so a negative angle tilts the text up to the right.
    painter.rotate(-NameAngle);

    // The shadow goes down first, then the outline, then the fill on top, which covers the inner
    // half of the 3-pixel stroke.
    painter.fillPath(text.translated(ShadowOffset, ShadowOffset), ShadowColor);
    painter.strokePath(text,
                       QPen(BorderShadowColor, 3.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.fillPath(text, NameColor);
    painter.restore();
}

// arguments[0] is the program name. With no further argument the splash is shown; "Off" or any
// other spelling still shows it.
bool splashWanted(const QStringList& arguments) {
    if (arguments.size() < 2) return true;
    const QString& first = arguments.at(1);
    return first != QLatin1String("off") && first != QLatin1String("OFF");
}
