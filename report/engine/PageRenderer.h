#pragma once

// Draws prepared pages with a QPainter: the preview, the printer and PDF files.

#include "report/engine/PreparedReport.h"

class QPainter;
class QPrinter;

namespace report {

// Draws one page with its top left corner at the painter's origin, pixelsPerMm device pixels
// to the millimetre. Texts listed in highlighted are drawn on a highlight.
void drawPage(QPainter& painter, const PreparedPage& page, double pixelsPerMm,
              const QList<int>& highlighted = {});

// Throws ReportError when the file cannot be written.
void writePdf(const PreparedReport& report, const QString& fileName);

// Prints the pages the printer's range selects (all when none is set).
void printReport(const PreparedReport& report, QPrinter& printer);

} // namespace report
