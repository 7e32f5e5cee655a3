#pragma once

// A prepared report: pages of positioned primitives (texts, lines, pictures), laid out once.
// The preview, the printer, PDF, XLSX and RTF all draw or write these same pages.
// Coordinates are millimetres from the page's top left corner.

#include "report/engine/ReportTemplate.h"

#include <QImage>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QVariant>

#include <vector>

class QIODevice;

namespace report {

struct Primitive {
    enum class Kind : quint8 { Text, Line, Picture };
    Kind kind = Kind::Text;
    QRectF rect; // a line runs from rect's top left to its bottom right
    QString text;
    QVariant number; // the number a text shows, when it shows exactly one
    TextStyle style;
    Frame frame; // a line's weight is frame.width
    QImage picture;
};

struct PreparedPage {
    QSizeF size{210, 297};
    std::vector<Primitive> items;
};

class PreparedReport {
public:
    std::vector<PreparedPage> pages;
    QString name;

    bool isEmpty() const { return pages.empty(); }
    // Every text of every page in reading order, one line per primitive (tests, search).
    QStringList texts() const;

    // The engine's own file of a prepared report. load() throws ReportError when the file is
    // not one.
    static constexpr const char* FileExtension = "vpr";
    void save(QIODevice& device) const;
    static PreparedReport load(QIODevice& device, const QString& fileName);
};

// Position of a found text: the page and the primitive's index on it.
struct TextHit {
    int page = 0;
    int item = 0;
    bool operator==(const TextHit&) const = default;
};
// Every text primitive containing the text, ignoring case, in page order.
QList<TextHit> findText(const PreparedReport& report, const QString& text);

} // namespace report
