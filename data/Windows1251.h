#pragma once

// Text in Windows-1251, the database's own character set and the code page of files written on
// the old system, converted with the C library's iconv.

#include <QByteArray>
#include <QString>

// A character that Windows-1251 cannot hold becomes '?', as the system conversion of the
// original platform did.
QByteArray toWindows1251(const QString& text);
QString fromWindows1251(const QByteArray& bytes);
