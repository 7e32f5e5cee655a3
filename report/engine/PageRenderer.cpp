/*
 * Draws prepared pages through a QPainter for the preview, PDF files and printers. drawPage makes
 * a new PageDrawer for each call, while writePdf and printReport keep one PageDrawer for all pages
 * so that its fonts and shaped one-line texts are reused from page to page. Millimetre rectangles
 * are scaled by Hundredths into drawing units, and draw scales the painter by pixelsPerMm /
 * Hundredths so that those units land on device pixels. Pens and fonts are only set when they
 * differ from the painter's current ones.
 */
#include "report/engine/PageRenderer.h"

#include "report/engine/ReportLayout.h"

#include <QGlyphRun>
#include <QHash>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QTextLayout>

#include <algorithm>
#include <deque>

namespace report {

namespace {

// Converts millimetres into drawing units, Hundredths units to the millimetre. The scale draw
// applies then turns Hundredths units into pixelsPerMm device pixels.
QRectF scaled(const QRectF& r) {
    return QRectF(r.x() * Hundredths, r.y() * Hundredths, r.width() * Hundredths,
                  r.height() * Hundredths);
}

// Draws the pages of one report with one painter. A text that fits on one line is placed by
// its metrics and drawn from its glyphs, which costs far less than laying it out in its box;
// each distinct one-line text of a style is measured and shaped once for all the pages, then
// drawn from the glyphs kept. Any other text is laid out in its box.
class PageDrawer {
public:
    // The painter is held by reference and must outlive the drawer. The font and glyph caches live
    // as long as the drawer does.
    explicit PageDrawer(QPainter& painter) : m_painter(painter) {}

    // Saves and restores the painter so that the scale and the render hints do not leak to the
    // caller. The indices in highlighted are positions in page.items, the same indices findText
    // reports.
    void draw(const PreparedPage& page, double pixelsPerMm, const QList<int>& highlighted) {
        m_painter.save();
        m_painter.setRenderHint(QPainter::Antialiasing);
        m_painter.setRenderHint(QPainter::TextAntialiasing);
        m_painter.setRenderHint(QPainter::SmoothPixmapTransform);
        m_painter.scale(pixelsPerMm / Hundredths, pixelsPerMm / Hundredths);
        for (int i = 0; i < int(page.items.size()); ++i)
            drawPrimitive(page.items[size_t(i)], highlighted.contains(i));
        m_painter.restore();
    }

private:
    // A one-line text as its style draws it: its width and its glyphs, placed from the
    // baseline's left end.
    struct Line {
        // Measured in drawing units, not millimetres.
        double width = 0;
        QList<QGlyphRun> glyphs;
    };
    struct Style {
        // Points into the drawer's FontBook, whose entries keep their addresses as more are added.
        const FontBook::Entry* entry = nullptr;
        // Keyed by the exact text, so each distinct string of a style is shaped once.
        QHash<QString, Line> lines;
    };

    // A Line returns before drawFrame because its frame.width is the line's weight, not a frame.
    // FlatCap ends the stroke exactly at the rectangle's corners.
    void drawPrimitive(const Primitive& p, bool highlighted) {
        const QRectF r = scaled(p.rect);
        switch (p.kind) {
        case Primitive::Kind::Line:
            setPen(QPen(Qt::black, p.frame.width * Hundredths, Qt::SolidLine, Qt::FlatCap));
            m_painter.drawLine(r.topLeft(), r.bottomRight());
            return;
        case Primitive::Kind::Picture:
            // The picture is fitted into the rectangle and centred, keeping its proportions. A
            // 200×100 image in a 50×50 rectangle becomes 50×25, leaving 12.5 units above and 12.5
            // below.
            if (!p.picture.isNull()) {
                QSizeF size = p.picture.size();
                size.scale(r.size(), Qt::KeepAspectRatio);
                QRectF target(QPointF(), size);
                target.moveCenter(r.center());
                m_painter.drawImage(target, p.picture);
            }
            break;
        case Primitive::Kind::Text: {
            // The highlight is filled before the text so the text lies on top, and it is filled
            // even when the text is empty.
            if (highlighted) m_painter.fillRect(r, QColor(255, 235, 0));
            if (p.text.isEmpty()) break;
            // The same TextPadding inset that the layout subtracts when it measures wrapped texts.
            const double pad = TextPadding * Hundredths;
            // Texts take their colour from the pen: any black solid pen draws them alike.
            const QPen& pen = m_painter.pen();
            if (pen.style() != Qt::SolidLine || pen.brush().style() != Qt::SolidPattern ||
                pen.color() != Qt::black)
                setPen(QPen(Qt::black));
            drawText(r.adjusted(pad, pad, -pad, -pad), p);
            break;
        }
        }
        // Frames are drawn after the content, so their lines lie over pictures and highlights.
        drawFrame(r, p.frame);
    }

    void drawFrame(const QRectF& r, const Frame& frame) {
        if (!frame.any()) return;
        // SquareCap extends each side by half the pen's width, so that separate sides meet at the
        // corners without a gap.
        setPen(QPen(Qt::black, frame.width * Hundredths, Qt::SolidLine, Qt::SquareCap));
        if (frame.left && frame.top && frame.right && frame.bottom) {
            // NoBrush keeps whatever brush is left on the painter from filling the frame's inside.
            m_painter.setBrush(Qt::NoBrush);
            m_painter.drawRect(r);
            return;
        }
        if (frame.left) m_painter.drawLine(r.topLeft(), r.bottomLeft());
        if (frame.top) m_painter.drawLine(r.topLeft(), r.topRight());
        if (frame.right) m_painter.drawLine(r.topRight(), r.bottomRight());
        if (frame.bottom) m_painter.drawLine(r.bottomLeft(), r.bottomRight());
    }

    // QPen comparison is cheap next to a painter state change, which every primitive would
    // otherwise cause.
    void setPen(const QPen& pen) {
        if (m_painter.pen() != pen) m_painter.setPen(pen);
    }

    // The fast glyph path is used only for single-line, non-justified texts whose measured width
    // fits the box. Anything else goes to drawInBox. The wrap flag is not checked, so a wrapping
    // text that fits on one line is also drawn from glyphs.
    void drawText(const QRectF& box, const Primitive& p) {
        Style& style = styleOf(p.style);
        const QFontMetricsF& metrics = style.entry->metrics;
        if (p.text.contains(u'\n') || (p.style.align & Qt::AlignJustify)) {
            drawInBox(style, box, p);
            return;
        }
        const Line& line = lineOf(style, p.text);
        if (line.width > box.width()) {
            drawInBox(style, box, p);
            return;
        }
        double x = box.left();
        if (p.style.align & Qt::AlignHCenter)
            x += (box.width() - line.width) / 2;
        else if (p.style.align & Qt::AlignRight)
            x = box.right() - line.width;
        // y is the baseline. Top alignment puts it one ascent below the box's top. VCenter adds
        // half of the height left over. AlignBottom puts it one descent above the bottom.
        double y = box.top() + metrics.ascent();
        if (p.style.align & Qt::AlignVCenter)
            y += (box.height() - metrics.height()) / 2;
        else if (p.style.align & Qt::AlignBottom)
            y = box.bottom() - metrics.descent();
        for (const QGlyphRun& run : line.glyphs)
            m_painter.drawGlyphRun(QPointF(x, y), run);
    }

    // QPainter lays the text out in the box using textFlags, which is alignment plus word wrap,
    // the same flags the layout measured with.
    void drawInBox(const Style& style, const QRectF& box, const Primitive& p) {
        if (m_painter.font() != style.entry->font) m_painter.setFont(style.entry->font);
        m_painter.drawText(box, textFlags(p.style), p.text);
    }

    // A linear search comparing entry addresses, since FontBook returns one entry per equal style.
    // A deque is used because push_back on it keeps earlier Style references valid.
    Style& styleOf(const TextStyle& textStyle) {
        const FontBook::Entry& entry = m_fonts[textStyle];
        for (Style& style : m_styles)
            if (style.entry == &entry) return style;
        m_styles.push_back({&entry, {}});
        return m_styles.back();
    }

    // Shaped with the style's font, as its metrics measure the text in laying the pages out;
    // the glyphs' positions are made relative to the baseline.
    const Line& lineOf(Style& style, const QString& text) {
        // Returns the cached line when the text was already shaped for this style.
        auto it = style.lines.constFind(text);
        if (it != style.lines.constEnd()) return *it;
        Line line;
        // The line is created without a width, so the layout puts the whole text on it without
        // wrapping.
        QTextLayout layout(text, style.entry->font);
        layout.beginLayout();
        const QTextLine textLine = layout.createLine();
        layout.endLayout();
        // A line measures its text as the metrics do, but for tabs and other control
        // characters, which the metrics measure their own way.
        const bool plain = std::all_of(text.cbegin(), text.cend(), [](QChar c) {
            return c.isPrint() && c != QChar::SoftHyphen;
        });
        line.width =
            plain ? textLine.horizontalAdvance() : style.entry->metrics.horizontalAdvance(text);
        // Glyph run positions are relative to the layout's origin. Subtracting the baseline makes
        // y = 0 the baseline, so drawText can pass the baseline point to drawGlyphRun.
        const double baseline = textLine.y() + textLine.ascent();
        line.glyphs = layout.glyphRuns();
        for (QGlyphRun& run : line.glyphs) {
            QList<QPointF> positions = run.positions();
            for (QPointF& point : positions)
                point.ry() -= baseline;
            run.setPositions(positions);
        }
        // Stores the line and returns a reference to the stored copy, not to the local one that
        // was moved from.
        return *style.lines.insert(text, std::move(line));
    }

    QPainter& m_painter;
    // A FontBook of the drawer's own, separate from the one the layout used for measuring.
    FontBook m_fonts;
    std::deque<Style> m_styles;
};

} // namespace

// A fresh drawer for each call, so no glyphs are cached from one call to the next.
void drawPage(QPainter& painter, const PreparedPage& page, double pixelsPerMm,
              const QList<int>& highlighted) {
    PageDrawer(painter).draw(page, pixelsPerMm, highlighted);
}

// The PDF is written at 300 dots per inch, so pixelsPerMm is 300 / 25.4 ≈ 11.81. With zero margins
// the painter's origin is the corner of the page. When there are no pages, one blank page of 210 ×
// 297 mm is written.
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
    PageDrawer drawer(painter);
    for (size_t i = 0; i < report.pages.size(); ++i) {
        if (i > 0) {
            // Each later page's size is set before newPage, so that page takes its own size. The
            // first page's size was set before begin.
            writer.setPageSize(QPageSize(report.pages[i].size, QPageSize::Millimeter));
            writer.newPage();
        }
        drawer.draw(report.pages[i], pixelsPerMm, {});
    }
    if (!painter.end())
        throw ReportError(QStringLiteral("Не удалось записать файл «%1».").arg(fileName));
}

// The printer's from and to pages are 1-based. An unset value or AllPages selects the full range,
// and to is clamped to the page count: with 5 pages and a range of 2 to 9, pages 2 to 5 print,
// which are indices 1 to 4. setFullPage makes the origin the paper's corner, not the printable
// area's. Only the first page's size is given to the printer.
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
    PageDrawer drawer(painter);
    for (int page = from; page <= to; ++page) {
        if (page > from) printer.newPage();
        drawer.draw(report.pages[size_t(page - 1)], pixelsPerMm, {});
    }
    painter.end();
}

} // namespace report
