#pragma once

// A whole file read into memory: scripts, pictures, installation files.

#include <QByteArray>
#include <QString>

// The file's bytes; a DataError naming the file and the reason when it cannot be read.
QByteArray readWholeFile(const QString& path);
