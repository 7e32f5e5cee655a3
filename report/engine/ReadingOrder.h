#pragma once

// The texts of prepared pages arranged in rows and columns, as a reader reads them: texts
// whose tops are level form a row, left to right; columns are the distinct left edges of the
// whole report. The spreadsheet and the rich-text export both write this arrangement.

#include "report/engine/PreparedReport.h"

#include <vector>

namespace report {

struct GridCell {
    int column = 0;
    const Primitive* item = nullptr;
};

struct GridRow {
    int page = 0;
    double top = 0;
    std::vector<GridCell> cells; // left to right
};

struct TextGrid {
    std::vector<double> columnLefts; // millimetres, ascending
    std::vector<GridRow> rows;
};

TextGrid arrangeTexts(const PreparedReport& report);

} // namespace report
