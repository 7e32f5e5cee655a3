#pragma once

// Lays a template out over its datasets into pages of primitives.

#include "report/engine/PreparedReport.h"
#include "report/engine/ReportData.h"
#include "report/engine/ReportTemplate.h"

#include <QFont>
#include <QFontMetricsF>
#include <QHash>

#include <functional>
#include <memory>
#include <vector>

namespace report {

using ReportFunction = std::function<QVariant(const QVariant&)>;

PreparedReport layOut(const ReportTemplate& report, const QList<ReportDataset>& datasets,
                      const QHash<QString, ReportFunction>& functions = {});

// Drawing and measuring share these: a text's font in hundredths of a millimetre (the unit
// the renderers draw in), and the inner padding of a text box in millimetres.
inline constexpr double Hundredths = 100.0;
inline constexpr double TextPadding = 0.6;
QFont fontFor(const TextStyle& style);
int textFlags(const TextStyle& style);

// The fonts of a report and their metrics, made once for each text style met, and the widths
// of the texts measured with them, each distinct text once.
class FontBook {
public:
    struct Entry {
        TextStyle style;
        QFont font;
        QFontMetricsF metrics;
        QHash<QString, double> widths;
        double width(const QString& text) {
            auto it = widths.constFind(text);
            if (it == widths.constEnd()) it = widths.insert(text, metrics.horizontalAdvance(text));
            return *it;
        }
    };
    Entry& operator[](const TextStyle& style);

private:
    std::vector<std::unique_ptr<Entry>> m_entries;
};

} // namespace report
