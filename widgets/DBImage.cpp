/*
 * Shows the picture held in a bound field. The read-only link calls showField, which decodes the
 * field's bytes into a pixmap only when they differ from the last ones seen. paintEvent then draws
 * that pixmap at its own size, centred in the frame's contents and clipped to them.
 */
#include "widgets/DBImage.h"

#include "data/Field.h"

#include <QMouseEvent>
#include <QPainter>

DBImage::DBImage(QWidget* parent) : QFrame(parent), m_link(this) {
    setFrameShape(QFrame::StyledPanel);
    m_link.setReadOnly(true);
    m_link.onShow = [this] { showField(); };
}

DBImage::DBImage(const QString& name, DataSource* source, const QString& fieldName, QWidget* parent)
    : DBImage(parent) {
    setObjectName(name);
    bind(source, fieldName);
}

void DBImage::showField() {
    const QByteArray bytes = m_link.hasField() ? field()->asBytes() : QByteArray();
    // Equal bytes skip both decoding and repainting when the link shows the same picture again.
    if (bytes == m_bytes) return;
    m_bytes = bytes;
    // Cleared first, so bytes that fail to load leave a null pixmap and paintEvent draws nothing
    // rather than the previous picture.
    m_picture = QPixmap();
    // The format is told by the bytes themselves.
    if (!bytes.isEmpty()) m_picture.loadFromData(bytes);
    update();
}

void DBImage::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    if (m_picture.isNull()) return;
    QPainter painter(this);
    const QRect area = contentsRect();
    painter.setClipRect(area);
    // deviceIndependentSize divides by the pixmap's device pixel ratio, so a 200x100 image at
    // ratio 2 covers 100x50 logical pixels.
    const QSize size = m_picture.deviceIndependentSize().toSize();
    painter.drawPixmap(QRect(area.center() - QPoint(size.width() / 2, size.height() / 2), size),
                       m_picture);
}

void DBImage::mouseDoubleClickEvent(QMouseEvent* event) {
    QFrame::mouseDoubleClickEvent(event);
    emit doubleClicked();
}
