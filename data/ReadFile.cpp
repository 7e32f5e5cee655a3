/*
 * Reads a file whole, throwing a DataError with the native-separator path and Qt's error text when
 * opening fails.
 */
#include "data/ReadFile.h"

#include "data/DataError.h"

#include <QDir>
#include <QFile>

QByteArray readWholeFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw DataError(QStringLiteral("Не удалось прочитать файл «%1»: %2")
                            .arg(QDir::toNativeSeparators(path), file.errorString()));
    return file.readAll();
}
