#pragma once

// The backup of the open database through the services manager, into a file beside the
// database: VANTOR.GDB gives VANTOR.gbk.

#include <QString>

#include <functional>

class TFData;

struct BackupTarget {
    QString database;   // as the services manager is to open it
    QString backupFile; // the database name with the extension ".gbk"
};

// The database and backup names for a configured database path: a relative path lies in
// appDir. Paths of a Windows server ("D:\Base\VANTOR.GDB") are taken as they are.
BackupTarget backupTarget(const QString& databasePath, const QString& appDir);

// Hands a verbose line of a services call to showStatus, trimmed; a blank line is not shown.
void showServiceLine(const QString& line, const std::function<void(const QString&)>& showStatus);

// Backs the open database up. Each verbose line that is not blank goes to showStatus, then
// "Завершен" is shown and showStatus gets the database path back. Throws fb::Error when the
// services manager refuses; showStatus then keeps the last line.
void backupDatabase(TFData& data, const std::function<void(const QString&)>& showStatus);
