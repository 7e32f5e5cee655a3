#pragma once

#include "platform/Dialogs.h"

// The Dialogs of the running program: Qt message boxes, modal windows run by QDialog::exec and
// Qt file dialogs.
class RealDialogs : public Dialogs {
public:
    MessageButton message(const MessageRequest& request) override;
    int runModal(QDialog* window) override;
    QString openFile(const FileRequest& request) override;
    QString saveFile(const FileRequest& request) override;

    // Turns a filter written as "Картинки|*.bmp;*.jpg|Все|*.*" into Qt's name filters
    // ("Картинки (*.bmp *.jpg)", "Все (*)"). "*.*" means every file, also one without a dot.
    static QStringList nameFilters(const QString& filter);

    static QString buttonText(MessageButton button);
};
