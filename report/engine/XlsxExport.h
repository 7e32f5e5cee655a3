#pragma once

// The spreadsheet export: one sheet of an XLSX workbook, the report's texts in cells in reading
// order, numbers as numbers. No formatting is carried over (alignment, fill, font colour, name,
// size, style), and there is no options dialog.

#include "report/engine/ExportFilter.h"

namespace report {

class XlsxExport final : public ExportFilter {
public:
    QString title() const override { return QStringLiteral("Таблица Excel"); }
    QString extension() const override { return QStringLiteral("xlsx"); }
    void exportReport(const PreparedReport& report, const QString& fileName) override;

    // The spreadsheet program is opened on the written file.
    bool openAfterExport = true;
    std::function<bool(const QString&)> openFile = openWithDesktop;
};

} // namespace report
