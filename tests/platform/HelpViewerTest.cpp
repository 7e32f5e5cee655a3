/*
 * Checks that openHelp refuses a missing help file and a folder.
 */
#include "platform/HelpViewer.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(HelpViewerTest, MissingHelpFileOpensNothing) {
    QTemporaryDir dir;
    EXPECT_FALSE(openHelp(dir.filePath("Kalkon.hlp"), 10));
    EXPECT_FALSE(openHelp(dir.path(), 10));
}
