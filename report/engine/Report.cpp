/*
 * Ties together loading a template, laying it out over the datasets and functions set on the
 * report, and showing the result. The preview is created on first use and owned by the report.
 */
#include "report/engine/Report.h"

#include "report/engine/ReportPreview.h"
#include "report/engine/TemplateReader.h"

#include <QFile>
#include <QFileInfo>

namespace report {

// Both are defaulted here, where ReportPreview is a complete type, as the unique_ptr member's
// deleter needs.
Report::Report() = default;
Report::~Report() = default;

bool Report::loadFromFile(const QString& fileName) {
    if (!QFileInfo(fileName).isFile()) return false;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw ReportError(QStringLiteral("Не удалось открыть шаблон отчета «%1»: %2")
                              .arg(fileName, file.errorString()));
    // readTemplate throws before the assignment, so a bad file leaves the held template as it was.
    m_template = readTemplate(file.readAll(), fileName);
    return true;
}

void Report::prepareReport() {
    m_prepared = layOut(m_template, m_datasets, m_functions);
}

void Report::showPreparedReport() {
    preview()->showReport(m_prepared);
}

ReportPreview* Report::preview() {
    if (!m_preview) m_preview = std::make_unique<ReportPreview>(this);
    return m_preview.get();
}

} // namespace report
