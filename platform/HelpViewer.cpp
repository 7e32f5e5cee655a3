/*
 * Opens an existing file in the desktop's default handler for local files and ignores the context
 * number.
 */
#include "platform/HelpViewer.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

bool openHelp(const QString& file, int context) {
    Q_UNUSED(context);
    const QFileInfo info(file);
    if (!info.isFile()) return false;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(info.absoluteFilePath()));
}
