/*
 * Builds an RTF document from the rows of texts that arrangeTexts returns and writes it through
 * QSaveFile. The header fixes code page 1251, one font, the first page's paper size (210×297 when
 * there are no pages) and 10 mm margins on every side. Each row becomes either a paragraph
 * indented to its text's left edge or a table row whose cell boundaries follow the texts' right
 * edges, and a change in the row's page number emits a page break. escaped, runOf, alignment and
 * border build the pieces of each paragraph and cell.
 */
#include "report/engine/RtfExport.h"

#include "report/engine/Expression.h"
#include "report/engine/ReadingOrder.h"

#include <QFile>
#include <QSaveFile>

#include <cmath>

namespace report {

namespace {

// RTF measures in twips, 1440 to the inch and 25.4 mm to the inch; 10 mm gives 566.9, rounded to
// 567.
int twips(double mm) {
    return int(std::lround(mm * 1440.0 / 25.4));
}

// The Windows-1251 byte of a character the document's code page holds, or 0.
int windows1251(ushort u) {
    // The block U+0410–U+044F maps linearly, so U+0410 gives 0xC0 and U+044F gives 0xEF; the cases
    // below are mapped one by one, and 0 means the character is not held.
    if (u >= 0x0410 && u <= 0x044F) return u - 0x0410 + 0xC0;
    switch (u) {
    case 0x0401:
        return 0xA8; // Ё
    case 0x0451:
        return 0xB8; // ё
    case 0x00AB:
        return 0xAB; // «
    case 0x00BB:
        return 0xBB; // »
    case 0x2116:
        return 0xB9; // №
    case 0x2013:
        return 0x96; // –
    case 0x2014:
        return 0x97; // —
    case 0x00B0:
        return 0xB0; // °
    default:
        return 0;
    }
}

// Text as RTF: control characters escaped, Cyrillic as bytes of the document's code page
// (Windows-1251), anything else beyond ASCII as \uN with "?" for readers that cannot show
// it, line breaks as \line.
QByteArray escaped(const QString& text) {
    QByteArray out;
    for (QChar c : text) {
        const ushort u = c.unicode();
        if (u == '\\' || u == '{' || u == '}') {
            out += '\\';
            out += char(u);
        } else if (u == '\n') {
            out += "\\line ";
        } else if (u == 0x00A0) {
            out += "\\~";
        } else if (u < 0x80) {
            out += char(u);
        } else if (const int byte = windows1251(u)) {
            // Two lowercase hex digits, since every mapped byte is at least 0x80; 0xC0 becomes
            // \'c0.
            out += "\\'" + QByteArray::number(byte, 16);
        } else {
            out += "\\u" + QByteArray::number(qint16(u)) + '?';
        }
    }
    return out;
}

QByteArray alignment(const TextStyle& style) {
    // Tested in the order centre, right, justify; any other horizontal flag gives left.
    if (style.align & Qt::AlignHCenter) return "\\qc";
    if (style.align & Qt::AlignRight) return "\\qr";
    if (style.align & Qt::AlignJustify) return "\\qj";
    return "\\ql";
}

QByteArray runOf(const Primitive& p) {
    // \fs counts half-points, so 10 pt gives \fs20 and 10.5 pt gives \fs21. The braces keep bold
    // and italic from reaching the next run.
    QByteArray out = "{\\fs" + QByteArray::number(qRound(p.style.size * 2));
    if (p.style.bold) out += "\\b";
    if (p.style.italic) out += "\\i";
    return out + ' ' + escaped(p.text) + '}';
}

QByteArray border(const char* side, bool on) {
    // A single 10-twip line on one side of the next cell; it must come before that cell's \cellx.
    return on ? QByteArray("\\clbrdr") + side + "\\brdrs\\brdrw10" : QByteArray();
}

} // namespace

QByteArray RtfExport::toRtf(const PreparedReport& report) {
    const TextGrid grid = arrangeTexts(report);
    const QSizeF page = report.pages.empty() ? QSizeF(210, 297) : report.pages.front().size;
    // The page's own margins are in the texts' positions; the document's are small and fixed.
    const double margin = 10;
    QByteArray out =
        "{\\rtf1\\ansi\\ansicpg1251\\deff0\\uc1"
        "{\\fonttbl{\\f0\\fswiss\\fcharset204 Liberation Sans;}}"
        "\\paperw" +
        QByteArray::number(twips(page.width())) + "\\paperh" +
        QByteArray::number(twips(page.height())) + "\\margl" + QByteArray::number(twips(margin)) +
        "\\margr" + QByteArray::number(twips(margin)) + "\\margt" +
        QByteArray::number(twips(margin)) + "\\margb" + QByteArray::number(twips(margin)) + "\n";
    // Rows on page 0 get no break, and each later change of page emits one \page.
    int currentPage = 0;
    for (const GridRow& row : grid.rows) {
        if (row.page != currentPage) {
            out += "\\page\n";
            currentPage = row.page;
        }
        const Primitive& first = *row.cells.front().item;
        // A lone unframed text becomes a paragraph indented from the margin, never less than zero.
        if (row.cells.size() == 1 && !first.frame.any()) {
            out += "\\pard\\plain\\f0" + alignment(first.style) + "\\li" +
                   QByteArray::number(twips(qMax(0.0, first.rect.left() - margin))) + ' ' +
                   runOf(first) + "\\par\n";
            continue;
        }
        // A table row: one cell per text; a gap between texts becomes an empty cell.
        QByteArray definition =
            "\\trowd\\trgaph57\\trleft" + QByteArray::number(twips(first.rect.left() - margin));
        // Cell definitions and cell contents are built apart and joined after the loop, because
        // RTF wants every \cellx of a row before its contents.
        QByteArray cells;
        double edge = first.rect.left();
        int lastCellx = twips(edge - margin);
        // Each boundary lies at least 20 twips past the previous one, so overlapping or zero-width
        // texts still get increasing cells. If the previous boundary is 2000 and a text ends at
        // 1990, this one is set at 2020.
        auto cellx = [&](double right) {
            lastCellx = qMax(lastCellx + 20, twips(right - margin));
            return "\\cellx" + QByteArray::number(lastCellx);
        };
        for (const GridCell& cell : row.cells) {
            const Primitive& p = *cell.item;
            // A gap of more than 1 mm before a text becomes an empty cell reaching its left edge;
            // a text that starts at 60 mm after one ending at 50 mm gets an empty cell up to 60
            // mm.
            if (p.rect.left() - edge > 1) {
                definition += cellx(p.rect.left());
                cells += "\\pard\\intbl\\cell ";
            }
            definition += border("t", p.frame.top) + border("l", p.frame.left) +
                          border("b", p.frame.bottom) + border("r", p.frame.right) +
                          cellx(p.rect.right());
            cells += "\\pard\\intbl\\plain\\f0" + alignment(p.style) + ' ' + runOf(p) + "\\cell ";
            edge = p.rect.right();
        }
        out += definition + '\n' + cells + "\\row\n";
    }
    // Closes with an empty paragraph and the document's group.
    out += "\\pard\\par}\n";
    return out;
}

void RtfExport::exportReport(const PreparedReport& report, const QString& fileName) {
    QSaveFile file(fileName);
    // Opening, writing and committing are tried in turn and stop at the first failure, whose error
    // string goes into the message; without a commit the target file is left as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(toRtf(report)) < 0 || !file.commit())
        throw ReportError(
            QStringLiteral("Не удалось записать файл «%1»: %2").arg(fileName, file.errorString()));
}

} // namespace report
