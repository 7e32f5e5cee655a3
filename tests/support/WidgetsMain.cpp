// The main() of the test programs with windows: a QApplication (offscreen unless told
// otherwise), the C locale, so that number and date texts do not depend on the machine, and
// dialogs that fail the test at once on any box nobody scripted instead of waiting for a click
// that never comes.

#include "tests/support/FailFastDialogs.h"

#include <QApplication>
#include <QLocale>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale::c());
    ::testing::InitGoogleTest(&argc, argv);
    FailFastDialogs failFast;
    setDialogs(&failFast);
    ModalWatchdog watchdog;
    const int result = RUN_ALL_TESTS();
    setDialogs(nullptr);
    return result;
}
