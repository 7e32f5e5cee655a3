#pragma once

#include "report/engine/ReportTemplate.h"

#include <QByteArray>

namespace report {

// Reads a template from its XML text (the format is described in TemplateReader.cpp). Throws
// ReportError naming the file, the line and the fault when the text is no valid template.
ReportTemplate readTemplate(const QByteArray& xml, const QString& fileName);

} // namespace report
