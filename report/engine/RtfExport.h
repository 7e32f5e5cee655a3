#pragma once

// The rich-text export: an RTF document with the report's texts in reading order. A row of
// several texts, or of framed texts, becomes a table row whose cells stand where the texts
// stand on the page; a lone text becomes a paragraph. Each page ends with a page break.

#include "report/engine/ExportFilter.h"

namespace report {

class RtfExport final : public ExportFilter {
public:
    QString title() const override { return QStringLiteral("Документ RTF"); }
    QString extension() const override { return QStringLiteral("rtf"); }
    void exportReport(const PreparedReport& report, const QString& fileName) override;

    static QByteArray toRtf(const PreparedReport& report);
};

} // namespace report
