#pragma once

// A report: the template it holds, the datasets it reads, the pages prepared from them, and
// the preview that shows them. Until a template is loaded it holds an empty report.

#include "report/engine/ExportFilter.h"
#include "report/engine/PreparedReport.h"
#include "report/engine/ReportData.h"
#include "report/engine/ReportLayout.h"
#include "report/engine/ReportTemplate.h"

#include <QHash>
#include <QList>

#include <memory>

namespace report {

class ReportPreview;

class Report {
public:
    Report();
    ~Report();
    Report(const Report&) = delete;
    Report& operator=(const Report&) = delete;

    // Loads the template in the file. False when there is no such file: the template held so
    // far stays. Throws ReportError when the file is no valid template (the held one stays).
    bool loadFromFile(const QString& fileName);
    const ReportTemplate& reportTemplate() const { return m_template; }

    void setDatasets(const QList<ReportDataset>& datasets) { m_datasets = datasets; }
    void setFunction(const QString& name, ReportFunction function) {
        m_functions.insert(name.toUpper(), std::move(function));
    }

    // Lays the template out over the datasets as they are now. Throws ReportError.
    void prepareReport();
    const PreparedReport& prepared() const { return m_prepared; }

    // Shows the prepared pages in the preview window, modally.
    void showPreparedReport();
    ReportPreview* preview();

    // The filters the preview's save command offers besides the engine's own formats.
    void addExportFilter(ExportFilter* filter) { m_filters.append(filter); }
    const QList<ExportFilter*>& exportFilters() const { return m_filters; }

    // The preview's help button opens this file (nothing when it is empty).
    QString helpFile;

private:
    ReportTemplate m_template;
    QList<ReportDataset> m_datasets;
    QHash<QString, ReportFunction> m_functions;
    PreparedReport m_prepared;
    QList<ExportFilter*> m_filters;
    std::unique_ptr<ReportPreview> m_preview;
};

} // namespace report
