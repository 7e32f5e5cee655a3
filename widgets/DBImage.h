#pragma once

// The picture stored in a blob field, drawn unscaled and centred (a larger picture is cut at
// the edges). BMP, JPEG and GIF are read from the stored bytes; bytes that are no picture
// show nothing.

#include "widgets/FieldDataLink.h"

#include <QFrame>
#include <QPixmap>

class DBImage : public QFrame {
    Q_OBJECT
public:
    explicit DBImage(QWidget* parent = nullptr);
    DBImage(const QString& name, DataSource* source, const QString& fieldName,
            QWidget* parent = nullptr);

    void bind(DataSource* source, const QString& fieldName) { m_link.bind(source, fieldName); }
    Field* field() const { return m_link.field(); }
    // The picture shown; null when none.
    const QPixmap& picture() const { return m_picture; }

signals:
    void doubleClicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void showField();

    FieldDataLink m_link;
    QPixmap m_picture;
    QByteArray m_bytes;
};
