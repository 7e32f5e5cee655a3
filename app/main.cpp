#include "app/Assets.h"
#include "app/ProgramEnd.h"
#include "app/Splash.h"
#include "app/Startup.h"
#include "app/TFMain.h"
#include "platform/RealDialogs.h"
#include "platform/SignalWatcher.h"

#include <QApplication>
#include <QEventLoop>
#include <QFont>
#include <QTimer>

#include <memory>

int main(int argc, char* argv[]) {
    // No argument but "off" may change what the program does: Qt's own options (-style,
    // -reverse, -platform and the rest) are not handed to it.
    QStringList arguments;
    for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
    int qtArgc = 1;
    QApplication application(qtArgc, argv);
    QApplication::setApplicationName("Вантор");
    QApplication::setOrganizationName("Vantor");
    // The windows are laid out in pixels for a small sans-serif dialog font.
    QApplication::setFont(QFont("Liberation Sans", 8));
    initAssets();
    RealDialogs realDialogs;
    setDialogs(&realDialogs);
    // Installed before the database engine is loaded, which otherwise acts on the signals itself.
    SignalWatcher signalWatcher;
    ProgramEnd ending;
    QObject::connect(&signalWatcher, &SignalWatcher::received, &ending, &ProgramEnd::request);

    auto splash = std::make_unique<TSplash>();
    if (splashWanted(arguments)) {
        splash->showAndPaint();
        QEventLoop pause;
        QTimer::singleShot(1500, &pause, &QEventLoop::quit);
        pause.exec();
    }
    if (ending.requested()) return 0;

    // A long upgrade script shows its progress on the splash, or a busy cursor without one.
    Startup startup;
    startup.setProgress([&](const QString& text) {
        if (splash->isVisible()) splash->showProgress(text);
        else if (!QApplication::overrideCursor()) QApplication::setOverrideCursor(Qt::WaitCursor);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    });
    bool running = false;
    try {
        running = startup.run();
    } catch (const std::exception& e) {
        splash.reset();
        if (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
        realDialogs.failure(QString::fromUtf8(e.what()));
        return 1;
    }
    splash.reset();
    if (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
    if (!running || ending.requested()) return 0;
    ending.setProgram(startup.mainWindow(), startup.data());
    startup.mainWindow()->show();
    return application.exec();
}
