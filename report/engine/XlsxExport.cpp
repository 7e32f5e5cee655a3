/*
 * Writes a prepared report into a one-sheet XLSX workbook through libxlsxwriter. arrangeTexts lays
 * the report's texts out as rows and columns, the column positions set the sheet's column widths,
 * and each grid cell becomes one cell. Any libxlsxwriter error ends as a ReportError naming the
 * file, and the workbook is always closed before that throw.
 */
#include "report/engine/XlsxExport.h"

#include "report/engine/Expression.h"
#include "report/engine/ReadingOrder.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

#include <xlsxwriter.h>

namespace report {

// The name is made into an absolute local-file URL, so the desktop opens it with the program
// registered for its type.
bool openWithDesktop(const QString& fileName) {
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(fileName).absoluteFilePath()));
}

namespace {

// Every export failure goes through here, so the message always carries the file name and
// libxlsxwriter's own text for the error code.
[[noreturn]] void failed(const QString& fileName, lxw_error error) {
    throw ReportError(QStringLiteral("Не удалось записать файл «%1»: %2")
                          .arg(fileName, QString::fromUtf8(lxw_strerror(error))));
}

} // namespace

void XlsxExport::exportReport(const PreparedReport& report, const QString& fileName) {
    const QByteArray path = QFile::encodeName(fileName);
    lxw_workbook* workbook = workbook_new(path.constData());
    // workbook_new returns no error code of its own, so a null workbook is reported as a failure
    // to create the file.
    if (!workbook) failed(fileName, LXW_ERROR_CREATING_XLSX_FILE);
    const QByteArray sheetName = QStringLiteral("Отчет").toUtf8();
    lxw_worksheet* sheet = workbook_add_worksheet(workbook, sheetName.constData());

    const TextGrid grid = arrangeTexts(report);
    // Column widths follow the report's columns (in characters of about 2 mm).
    for (size_t c = 0; c < grid.columnLefts.size(); ++c) {
        // The last column has no right neighbour and gets 30 units. Example: lefts 0, 40 and 100
        // give widths 20, 30 and 15 characters.
        const double right =
            c + 1 < grid.columnLefts.size() ? grid.columnLefts[c + 1] : grid.columnLefts[c] + 30;
        worksheet_set_column(sheet, lxw_col_t(c), lxw_col_t(c), (right - grid.columnLefts[c]) / 2.0,
                             nullptr);
    }
    // The first write error stops both loops, and no further cells are written.
    lxw_error error = LXW_NO_ERROR;
    for (size_t r = 0; r < grid.rows.size() && error == LXW_NO_ERROR; ++r) {
        for (const GridCell& cell : grid.rows[r].cells) {
            const Primitive& p = *cell.item;
            // A valid number goes in as a numeric cell the spreadsheet can calculate with;
            // anything else goes in as its text in UTF-8.
            if (p.number.isValid())
                error = worksheet_write_number(sheet, lxw_row_t(r), lxw_col_t(cell.column),
                                               p.number.toDouble(), nullptr);
            else
                error = worksheet_write_string(sheet, lxw_row_t(r), lxw_col_t(cell.column),
                                               p.text.toUtf8().constData(), nullptr);
            if (error != LXW_NO_ERROR) break;
        }
    }
    // The workbook is closed even after a write error. The write error is then reported in
    // preference to the close error.
    const lxw_error closed = workbook_close(workbook);
    if (error != LXW_NO_ERROR) failed(fileName, error);
    if (closed != LXW_NO_ERROR) failed(fileName, closed);
    // The file opens only after a successful export, and only when the flag is set and a callback
    // is present.
    if (openAfterExport && openFile) openFile(fileName);
}

} // namespace report
