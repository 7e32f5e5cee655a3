/*
 * Arranges the texts of a prepared report into a grid of rows and cells. First, the left edges of
 * all texts on all pages are sorted and merged into one list of columns, where an edge within
 * Level of the previous column's edge joins that column. Then each page's non-blank texts are
 * sorted by top, grouped into rows of level tops, ordered left to right, and given the index of
 * their column. A second text falling in the same column as the previous cell starts a new row at
 * its own top.
 */
#include "report/engine/ReadingOrder.h"

#include <algorithm>
#include <cmath>

namespace report {

namespace {
constexpr double Level = 0.5; // millimetres within which two edges count as the same
}

TextGrid arrangeTexts(const PreparedReport& report) {
    TextGrid grid;
    std::vector<double> lefts;
    for (const PreparedPage& page : report.pages)
        for (const Primitive& p : page.items)
            if (p.kind == Primitive::Kind::Text) lefts.push_back(p.rect.left());
    std::sort(lefts.begin(), lefts.end());
    // A column keeps its first edge, so lefts of 10, 10.3 and 10.9 give the columns 10 and 10.9.
    // 10.3 is within 0.5 of 10, while 10.9 is 0.9 from 10.
    for (double left : lefts)
        if (grid.columnLefts.empty() || left - grid.columnLefts.back() > Level)
            grid.columnLefts.push_back(left);

    auto columnOf = [&](double left) {
        // Finds the first column whose edge is at least left − Level. A text at 10.3 searches from
        // 9.8 and finds column 0 at 10. A text at 10.9 searches from 10.4 and finds column 1.
        auto it = std::lower_bound(grid.columnLefts.begin(), grid.columnLefts.end(), left - Level);
        return int(it - grid.columnLefts.begin());
    };

    for (int pageIndex = 0; pageIndex < int(report.pages.size()); ++pageIndex) {
        std::vector<const Primitive*> texts;
        for (const Primitive& p : report.pages[size_t(pageIndex)].items)
            if (p.kind == Primitive::Kind::Text && !p.text.trimmed().isEmpty()) texts.push_back(&p);
        std::stable_sort(texts.begin(), texts.end(), [](const Primitive* a, const Primitive* b) {
            return a->rect.top() < b->rect.top();
        });
        // Level texts form a row, read left to right.
        for (size_t start = 0; start < texts.size();) {
            size_t end = start + 1;
            // Tops are compared with the row's first text, so a chain of tops each 0.3 apart does
            // not all merge into one row.
            while (end < texts.size() && texts[end]->rect.top() - texts[start]->rect.top() <= Level)
                ++end;
            std::stable_sort(texts.begin() + qsizetype(start), texts.begin() + qsizetype(end),
                             [](const Primitive* a, const Primitive* b) {
                                 return a->rect.left() < b->rect.left();
                             });
            GridRow* row = nullptr;
            for (size_t i = start; i < end; ++i) {
                const int column = columnOf(texts[i]->rect.left());
                // Two texts in one cell: the later one starts a row of its own.
                if (!row || (!row->cells.empty() && row->cells.back().column == column)) {
                    // The new row takes the top of the text that starts it.
                    grid.rows.push_back({pageIndex, texts[i]->rect.top(), {}});
                    row = &grid.rows.back();
                }
                row->cells.push_back({column, texts[i]});
            }
            start = end;
        }
    }
    return grid;
}

} // namespace report
