#pragma once

// The one exception type of the data layer: the gateway's errors (fb::Error, carrying the
// server's own message) and the datasets' (DatasetError) both are DataErrors, so a window
// catches one type. what() and text() carry the same message.

#include <QString>

#include <stdexcept>

class DataError : public std::runtime_error {
public:
    explicit DataError(const QString& text) : std::runtime_error(text.toStdString()), m_text(text) {}
    const QString& text() const { return m_text; }

private:
    QString m_text;
};
