#include "report/engine/PageRenderer.h"

#include "report/engine/ReportLayout.h"

#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>

namespace report {

namespace {

QRectF scaled(const QRectF& r) {
    return QRectF(r.x() * Hundredths, r.y() * Hundredths, r.width() * Hundredths,
                  r.height() * Hundredths);
}

void drawFrame(QPainter& painter, const QRectF& r, const Frame& frame) {
    if (!frame.any()) return;
    painter.setPen(QPen(Qt::black, frame.width * Hundredths, Qt::SolidLine, Qt::SquareCap));
    if (frame.left && frame.top && frame.right && frame.bottom) {
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(r);
        return;
    }
    if (frame.left) painter.drawLine(r.topLeft(), r.bottomLeft());
    if (frame.top) painter.drawLine(r.topLeft(), r.topRight());
    if (frame.right) painter.drawLine(r.topRight(), r.bottomRight());
    if (frame.bottom) painter.drawLine(r.bottomLeft(), r.bottomRight());
}

// A text that fits on one line is placed by its metrics and drawn at a point, which costs far
// less than laying it out in its box; any other text is laid out in its box.
void drawText(QPainter& painter, const QRectF& box, const Primitive& p, FontBook& fonts) {
    const FontBook::Entry& entry = fonts[p.style];
    if (painter.font() != entry.font) painter.setFont(entry.font);
    const QFontMetricsF& metrics = entry.metrics;
    const double width = metrics.horizontalAdvance(p.text);
    if (width > box.width() || p.text.contains(u'\n') || (p.style.align & Qt::AlignJustify)) {
        painter.drawText(box, textFlags(p.style), p.text);
        return;
    }
    double x = box.left();
    if (p.style.align & Qt::AlignHCenter)
        x += (box.width() - width) / 2;
    else if (p.style.align & Qt::AlignRight)
        x = box.right() - width;
    double y = box.top() + metrics.ascent();
    if (p.style.align & Qt::AlignVCenter)
        y += (box.height() - metrics.height()) / 2;
    else if (p.style.align & Qt::AlignBottom)
        y = box.bottom() - metrics.descent();
    painter.drawText(QPointF(x, y), p.text);
}

void drawPrimitive(QPainter& painter, const Primitive& p, bool highlighted, FontBook& fonts) {
    const QRectF r = scaled(p.rect);
    switch (p.kind) {
    case Primitive::Kind::Line:
        painter.setPen(QPen(Qt::black, p.frame.width * Hundredths, Qt::SolidLine, Qt::FlatCap));
        painter.drawLine(r.topLeft(), r.bottomRight());
        return;
    case Primitive::Kind::Picture:
        if (!p.picture.isNull()) {
            QSizeF size = p.picture.size();
            size.scale(r.size(), Qt::KeepAspectRatio);
            QRectF target(QPointF(), size);
            target.moveCenter(r.center());
            painter.drawImage(target, p.picture);
        }
        break;
    case Primitive::Kind::Text: {
        if (highlighted) painter.fillRect(r, QColor(255, 235, 0));
        if (p.text.isEmpty()) break;
        const double pad = TextPadding * Hundredths;
        painter.setPen(Qt::black);
        drawText(painter, r.adjusted(pad, pad, -pad, -pad), p, fonts);
        break;
    }
    }
    drawFrame(painter, r, p.frame);
}

} // namespace

void drawPage(QPainter& painter, const PreparedPage& page, double pixelsPerMm,
              const QList<int>& highlighted) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.scale(pixelsPerMm / Hundredths, pixelsPerMm / Hundredths);
    FontBook fonts; // a handful of styles a page: made per page, kept nowhere beyond it
    for (int i = 0; i < int(page.items.size()); ++i)
        drawPrimitive(painter, page.items[size_t(i)], highlighted.contains(i), fonts);
    painter.restore();
}

void writePdf(const PreparedReport& report, const QString& fileName) {
    QPdfWriter writer(fileName);
    writer.setTitle(report.name);
    writer.setCreator(QStringLiteral("Вантор"));
    writer.setResolution(300);
    const QSizeF first = report.pages.empty() ? QSizeF(210, 297) : report.pages.front().size;
    writer.setPageSize(QPageSize(first, QPageSize::Millimeter));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter painter;
    if (!painter.begin(&writer))
        throw ReportError(QStringLiteral("Не удалось записать файл «%1».").arg(fileName));
    const double pixelsPerMm = writer.resolution() / 25.4;
    for (size_t i = 0; i < report.pages.size(); ++i) {
        if (i > 0) {
            writer.setPageSize(QPageSize(report.pages[i].size, QPageSize::Millimeter));
            writer.newPage();
        }
        drawPage(painter, report.pages[i], pixelsPerMm);
    }
    if (!painter.end())
        throw ReportError(QStringLiteral("Не удалось записать файл «%1».").arg(fileName));
}

void printReport(const PreparedReport& report, QPrinter& printer) {
    if (report.pages.empty()) return;
    const int last = int(report.pages.size());
    int from = printer.fromPage(), to = printer.toPage();
    if (from <= 0 || printer.printRange() == QPrinter::AllPages) from = 1;
    if (to <= 0 || to > last || printer.printRange() == QPrinter::AllPages) to = last;
    printer.setFullPage(true);
    printer.setPageSize(QPageSize(report.pages.front().size, QPageSize::Millimeter));
    QPainter painter;
    if (!painter.begin(&printer)) throw ReportError(QStringLiteral("Не удалось начать печать."));
    const double pixelsPerMm = printer.resolution() / 25.4;
    for (int page = from; page <= to; ++page) {
        if (page > from) printer.newPage();
        drawPage(painter, report.pages[size_t(page - 1)], pixelsPerMm);
    }
    painter.end();
}

} // namespace report
