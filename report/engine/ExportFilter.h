#pragma once

// An export filter the preview's save command offers besides the engine's own formats.

#include "report/engine/PreparedReport.h"

#include <QString>

#include <functional>

namespace report {

class ExportFilter {
public:
    virtual ~ExportFilter() = default;
    virtual QString title() const = 0;     // "Таблица Excel"
    virtual QString extension() const = 0; // "xlsx"
    // Writes the file; throws ReportError when it cannot.
    virtual void exportReport(const PreparedReport& report, const QString& fileName) = 0;
};

// Opens a file with the desktop's default application; false when none could be started.
bool openWithDesktop(const QString& fileName);

} // namespace report
