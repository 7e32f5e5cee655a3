#pragma once

// The model of a report template: page setup and bands of positioned objects. Sizes and
// positions are millimetres; an object's position is relative to its band. The file format
// that describes it is documented in TemplateReader.cpp.

#include "report/engine/Expression.h"

#include <QMarginsF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <vector>

namespace report {

enum class BandKind {
    Title,        // once, at the top of the first page
    PageHeader,   // at the top of every page
    Master,       // once per row of its dataset
    DetailHeader, // before the first detail row, and again at the top of each page it runs onto
    Detail,       // once per row of its dataset
    Summary,      // once, after the last detail
    PageFooter,   // at the bottom of every page
};

struct TextStyle {
    QString family = QStringLiteral("Liberation Sans");
    double size = 10; // points
    bool bold = false;
    bool italic = false;
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
    bool wrap = false;
};

struct Frame {
    bool left = false, top = false, right = false, bottom = false;
    double width = 0.2; // millimetres
    bool any() const { return left || top || right || bottom; }
};

struct ReportObject {
    enum class Kind { Text, Picture, Line };
    Kind kind = Kind::Text;
    QRectF rect;          // within the band
    TextTemplate text;    // Text
    QString pictureField; // Picture: "DS2.PICT"
    Expression visibleIf; // empty: always shown
    TextStyle style;
    Frame frame;
};

struct Band {
    BandKind kind = BandKind::Master;
    double height = 0;
    bool stretch = false;    // grows to the tallest wrapped text; its objects grow with it
    bool onFirstPage = true; // page header: also on the first page
    QString dataset;         // Master and Detail
    std::vector<ReportObject> objects;
};

struct ReportTemplate {
    QString name;
    QSizeF pageSize{210, 297};
    QMarginsF margins{10, 10, 10, 10};
    std::vector<Band> bands;

    const Band* band(BandKind kind) const {
        for (const Band& b : bands)
            if (b.kind == kind) return &b;
        return nullptr;
    }
    bool isEmpty() const { return bands.empty(); }
};

} // namespace report
