/*
 * Runs the preview dialog over one held PreparedReport: a toolbar of zoom, open, save, print,
 * find, help and exit sits above a scroll area whose widget is a PageView that paints every page
 * at the current scale, with a page-count label below. setReport replaces the held report, clears
 * the search, refits the zoom, scrolls to the top and relabels. The view keeps only a pointer to
 * that member, so the report must stay in the dialog while it is shown. Zoom changes go through
 * setZoom, which rescales the view and scrolls the current hit back into view, and save, open and
 * print run their work inside guarded.
 */
#include "report/engine/ReportPreview.h"

#include "platform/Dialogs.h"
#include "platform/HelpViewer.h"
#include "report/engine/PageRenderer.h"
#include "report/engine/Report.h"

#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPaintEvent>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QSaveFile>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace report {

namespace {

// Also taken off the viewport twice in applyFitZoom, and pageAt counts the gap below a page as
// part of that page.
constexpr int Gap = 12; // pixels around and between pages
const QString PreparedFilter = QStringLiteral("Подготовленный отчет");
const QString PdfFilter = QStringLiteral("Документ PDF");

// Zoom choices: a factor, or 0 for the whole page and -1 for the page width.
const struct {
    const char* text;
    double factor;
} ZoomChoices[] = {{"Вся страница", 0}, {"По ширине", -1}, {"50%", 0.5}, {"75%", 0.75},
                   {"100%", 1.0},       {"150%", 1.5},     {"200%", 2.0}};
// An index into ZoomChoices, so it must move if that list is reordered.
constexpr int DefaultZoom = 4; // 100%

} // namespace

// The pages one under another, centred, drawn at the zoom's scale.
class PageView final : public QWidget {
public:
    // The grey window colour fills the space around the pages; with auto-fill on, Qt paints it
    // before paintEvent draws the pages.
    explicit PageView(QWidget* parent) : QWidget(parent) {
        setAutoFillBackground(true);
        QPalette p = palette();
        p.setColor(QPalette::Window, QColor(128, 128, 128));
        setPalette(p);
    }

    // Keeps the pointer, not a copy, and restacks the pages because their sizes in pixels depend
    // on the report.
    void setReport(const PreparedReport* report) {
        m_report = report;
        relayout();
    }
    // Pixels per millimetre; 100% at 96 dpi gives 96 / 25.4 ≈ 3.78.
    void setScale(double pixelsPerMm) {
        m_pixelsPerMm = pixelsPerMm;
        relayout();
    }
    double pixelsPerMm() const { return m_pixelsPerMm; }
    // Only repaints, because hits change no page rectangle.
    void setHits(const QList<TextHit>& hits) {
        m_hits = hits;
        update();
    }

    // value() gives an empty QRect for a page index out of range.
    QRect pageRect(int page) const { return m_rects.value(page); }
    // Scales the item's millimetre rectangle to pixels, widens it to whole pixels with
    // toAlignedRect, then shifts it by its page's top-left. For example, x = 10 mm at 3.78 px/mm
    // is 37.8 px, floored to 37, which is 49 on a page starting at 12. The hit's page and item
    // must exist in the current report.
    QRect itemRect(const TextHit& hit) const {
        const QRectF r = m_report->pages[size_t(hit.page)].items[size_t(hit.item)].rect;
        return QRectF(r.x() * m_pixelsPerMm, r.y() * m_pixelsPerMm, r.width() * m_pixelsPerMm,
                      r.height() * m_pixelsPerMm)
            .toAlignedRect()
            .translated(pageRect(hit.page).topLeft());
    }
    // Returns the first page whose bottom plus the gap below lies past y, the last page for any y
    // further down, and -1 when there are no pages.
    int pageAt(int y) const {
        for (int i = 0; i < m_rects.size(); ++i)
            if (y < m_rects[i].bottom() + Gap) return i;
        return int(m_rects.size()) - 1;
    }

protected:
    void paintEvent(QPaintEvent* event) override {
        if (!m_report) return;
        QPainter painter(this);
        for (int i = 0; i < m_rects.size(); ++i) {
            const QRect r = m_rects[i];
            // Skips pages whose rectangle, widened by the 3-pixel shadow, misses the region to
            // repaint.
            if (!r.adjusted(0, 0, 3, 3).intersects(event->rect())) continue;
            // The shadow is filled first, shifted by 3 pixels, so the white page drawn next covers
            // all of it except the lower and right edges.
            painter.fillRect(r.translated(3, 3), QColor(60, 60, 60));
            painter.fillRect(r, Qt::white);
            // Item indices of the hits on this page only, passed to drawPage to highlight.
            QList<int> highlighted;
            for (const TextHit& hit : m_hits)
                if (hit.page == i) highlighted << hit.item;
            // Translating to the page's corner and clipping to its size lets drawPage work in
            // page-local pixels without spilling onto the next page; save and restore undo this
            // for each page.
            painter.save();
            painter.translate(r.topLeft());
            painter.setClipRect(QRect(QPoint(), r.size()));
            drawPage(painter, m_report->pages[size_t(i)], m_pixelsPerMm, highlighted);
            painter.restore();
        }
    }

private:
    // Stacks the pages top to bottom with Gap around and between them, and makes the widget
    // exactly as large as the stack so the scroll area's bars match it. For two A4 pages at 3.78
    // px/mm, each page is 794×1123, the pages start at y 12 and 1147, and the widget is 818×2282.
    void relayout() {
        m_rects.clear();
        int width = 0, y = Gap;
        if (m_report) {
            for (const PreparedPage& page : m_report->pages) {
                const QSize size(qRound(page.size.width() * m_pixelsPerMm),
                                 qRound(page.size.height() * m_pixelsPerMm));
                m_rects << QRect(QPoint(Gap, y), size);
                width = qMax(width, size.width());
                y += size.height() + Gap;
            }
        }
        // Centre narrower pages.
        for (QRect& r : m_rects)
            r.moveLeft(Gap + (width - r.width()) / 2);
        setFixedSize(width + 2 * Gap, y);
        update();
    }

    const PreparedReport* m_report = nullptr;
    // The 100% scale at 96 dpi, used until setScale is called.
    double m_pixelsPerMm = 96 / 25.4;
    QList<QRect> m_rects;
    QList<TextHit> m_hits;
};

namespace {

// Builds an auto-raised tool button with its text beside a standard icon of the bar's style, the
// hint as tooltip and the text as accessible name, and adds it to the bar.
QToolButton* button(QToolBar* bar, const char* name, const QString& text, const QString& hint,
                    QStyle::StandardPixmap icon) {
    auto* b = new QToolButton(bar);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(text);
    b->setToolTip(hint);
    b->setAccessibleName(text);
    b->setIcon(bar->style()->standardIcon(icon));
    b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    b->setAutoRaise(true);
    bar->addWidget(b);
    return b;
}

} // namespace

ReportPreview::ReportPreview(Report* owner, QWidget* parent) : QDialog(parent), m_owner(owner) {
    setObjectName("ReportPreview");
    setWindowTitle(QStringLiteral("Предварительный просмотр"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    resize(960, 760);

    auto* bar = new QToolBar(this);
    bar->setObjectName("PreviewToolbar");
    auto* zoomLabel = new QLabel(QStringLiteral("Масштаб"), bar);
    CB_Zoom = new QComboBox(bar);
    CB_Zoom->setObjectName("CB_Zoom");
    // Items follow ZoomChoices one for one, so the combo's index doubles as an index into that
    // table.
    for (const auto& choice : ZoomChoices)
        CB_Zoom->addItem(QString::fromUtf8(choice.text));
    zoomLabel->setBuddy(CB_Zoom);
    CB_Zoom->setAccessibleName(zoomLabel->text());
    bar->addWidget(zoomLabel);
    bar->addWidget(CB_Zoom);
    bar->addSeparator();
    B_Open = button(bar, "B_Open", QStringLiteral("Открыть"),
                    QStringLiteral("Открыть сохраненный отчет"), QStyle::SP_DialogOpenButton);
    B_Save = button(bar, "B_Save", QStringLiteral("Сохранить"),
                    QStringLiteral("Сохранить отчет или выгрузить его в другой формат"),
                    QStyle::SP_DialogSaveButton);
    B_Print = button(bar, "B_Print", QStringLiteral("Печать"), QStringLiteral("Печать отчета"),
                     QStyle::SP_FileDialogDetailedView);
    bar->addSeparator();
    auto* findLabel = new QLabel(QStringLiteral("Найти текст"), bar);
    E_Find = new QLineEdit(bar);
    E_Find->setObjectName("E_Find");
    E_Find->setMaximumWidth(180);
    findLabel->setBuddy(E_Find);
    E_Find->setAccessibleName(findLabel->text());
    bar->addWidget(findLabel);
    bar->addWidget(E_Find);
    B_Find = button(bar, "B_Find", QStringLiteral("Найти"), QStringLiteral("Найти следующий"),
                    QStyle::SP_FileDialogContentsView);
    bar->addSeparator();
    B_Help = button(bar, "B_Help", QStringLiteral("Справка"), QStringLiteral("Справка"),
                    QStyle::SP_DialogHelpButton);
    B_Exit = button(bar, "B_Exit", QStringLiteral("Выход"), QStringLiteral("Закрыть просмотр"),
                    QStyle::SP_DialogCloseButton);

    m_view = new PageView(this);
    m_view->setObjectName("Pages");
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName("PagesScroll");
    m_scroll->setWidget(m_view);
    m_scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_scroll->setBackgroundRole(QPalette::Dark);

    S_Page = new QLabel(this);
    S_Page->setObjectName("S_Page");
    S_Page->setContentsMargins(6, 2, 6, 2);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addWidget(m_scroll, 1);
    layout->addWidget(S_Page);

    // Connected after the items are added, so filling the combo runs no zoom.
    connect(CB_Zoom, &QComboBox::currentIndexChanged, this, &ReportPreview::zoomChosen);
    connect(B_Open, &QToolButton::clicked, this, &ReportPreview::openReport);
    connect(B_Save, &QToolButton::clicked, this, &ReportPreview::saveReport);
    connect(B_Print, &QToolButton::clicked, this, &ReportPreview::printReport);
    connect(B_Find, &QToolButton::clicked, this, [this] { findText(E_Find->text()); });
    connect(E_Find, &QLineEdit::returnPressed, this, [this] { findText(E_Find->text()); });
    connect(B_Help, &QToolButton::clicked, this, &ReportPreview::openHelp);
    connect(B_Exit, &QToolButton::clicked, this, &QDialog::reject);
    // Keeps the page label in step while the user scrolls.
    connect(m_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this,
            &ReportPreview::updatePageLabel);

    // Emits currentIndexChanged through the connection above, so zoomChosen sets the 100% scale
    // before the view gets the still-empty report.
    CB_Zoom->setCurrentIndex(DefaultZoom);
    m_view->setReport(&m_report);
}

ReportPreview::~ReportPreview() = default;

// Blocks in runModal until the dialog closes.
void ReportPreview::showReport(const PreparedReport& report) {
    setReport(report);
    dialogs().runModal(this);
}

void ReportPreview::setReport(PreparedReport report) {
    m_report = std::move(report);
    m_hits.clear();
    m_current = -1;
    m_searched.clear();
    // Hits are dropped before the view sees the new pages, so no item index from the old report is
    // drawn on them.
    m_view->setHits({});
    m_view->setReport(&m_report);
    // Runs after the view has the new pages, because the fit zoom measures the first page of the
    // new report.
    applyFitZoom();
    m_scroll->verticalScrollBar()->setValue(0);
    updatePageLabel();
}

void ReportPreview::setZoom(double factor) {
    // Clamped to 0.1–8; at 96 dpi a factor of 1.5 gives 1.5 × 96 / 25.4 ≈ 5.67 px/mm.
    m_zoom = qBound(0.1, factor, 8.0);
    m_view->setScale(m_zoom * logicalDpiX() / 25.4);
    showHits();
}

void ReportPreview::zoomChosen(int index) {
    // The combo reports -1 when it has no current item.
    if (index < 0) return;
    const double factor = ZoomChoices[index].factor;
    if (factor > 0)
        setZoom(factor);
    else
        applyFitZoom();
}

void ReportPreview::applyFitZoom() {
    // Does nothing for a fixed factor or a report with no pages; only the first page's size is
    // fitted. With a 900×700 viewport the room is 876×676. For A4 at 96 dpi (793.7×1122.5 px at
    // 100%), page width gives 876 / 793.7 ≈ 1.10, and the whole page takes the smaller of that and
    // 676 / 1122.5 ≈ 0.60.
    const double factor = ZoomChoices[qMax(0, CB_Zoom->currentIndex())].factor;
    if (factor > 0 || m_report.pages.empty()) return;
    const QSizeF page = m_report.pages.front().size;
    const QSize room = m_scroll->viewport()->size() - QSize(2 * Gap, 2 * Gap);
    const double mm = logicalDpiX() / 25.4;
    double fit = room.width() / (page.width() * mm);
    if (factor == 0) fit = qMin(fit, room.height() / (page.height() * mm));
    setZoom(fit);
}

void ReportPreview::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    // Keeps the fit choices following the window's size; a fixed factor returns early.
    applyFitZoom();
}

bool ReportPreview::findText(const QString& text) {
    // A new text, or an old one with no hits, searches again and starts at the first hit.
    // Repeating the same text with hits steps on cyclically, so with 3 hits the step after hit 2
    // goes back to 0.
    if (text != m_searched || m_hits.isEmpty()) {
        m_searched = text;
        m_hits = report::findText(m_report, text);
        m_current = m_hits.isEmpty() ? -1 : 0;
    } else {
        m_current = (m_current + 1) % int(m_hits.size());
    }
    m_view->setHits(m_hits);
    if (m_hits.isEmpty()) {
        // No message for an empty text, though the call still returns false.
        if (!text.isEmpty())
            dialogs().information(QStringLiteral("Текст «%1» не найден.").arg(text));
        return false;
    }
    showHits();
    return true;
}

void ReportPreview::showHits() {
    // Does nothing while there is no current hit.
    if (m_current < 0 || m_current >= m_hits.size()) return;
    const QRect r = m_view->itemRect(m_hits[m_current]);
    // Centres on the hit with a margin of half its size plus 20 pixels across and 40 down, so some
    // text around it stays visible.
    m_scroll->ensureVisible(r.center().x(), r.center().y(), r.width() / 2 + 20,
                            r.height() / 2 + 40);
}

void ReportPreview::updatePageLabel() {
    const int count = int(m_report.pages.size());
    // The page under the pixel just below the top of the scrolled area, counted from 1; an empty
    // report reads 0 of 0.
    const int page = count ? m_view->pageAt(m_scroll->verticalScrollBar()->value() + 1) + 1 : 0;
    S_Page->setText(QStringLiteral("Страница %1 из %2").arg(page).arg(count));
}

void ReportPreview::saveReport() {
    // Titles and patterns alternate and are joined by '|': the prepared-report format first, which
    // is also the default extension, then PDF, then each export filter of the owner.
    QStringList filter{PreparedFilter, QStringLiteral("*.") + PreparedReport::FileExtension,
                       PdfFilter, QStringLiteral("*.pdf")};
    for (const ExportFilter* f : m_owner->exportFilters())
        filter << f->title() << QStringLiteral("*.") + f->extension();
    const QString fileName =
        dialogs().saveFile({QStringLiteral("Сохранить отчет"), filter.join(u'|'),
                            PreparedReport::FileExtension, QString()});
    // An empty name means the dialog was cancelled.
    if (fileName.isEmpty()) return;
    guarded([&] { saveTo(fileName); });
}

void ReportPreview::saveTo(const QString& fileName) {
    // The suffix is lower-cased before it is compared with pdf, each filter's extension and the
    // prepared-report extension. Any other suffix falls through to the prepared format with the
    // extension appended, so "a.txt" is saved as "a.txt." followed by FileExtension.
    const QString extension = QFileInfo(fileName).suffix().toLower();
    if (extension == QLatin1String("pdf")) return writePdf(m_report, fileName);
    for (ExportFilter* f : m_owner->exportFilters())
        if (extension == f->extension()) return f->exportReport(m_report, fileName);
    QString path = fileName;
    if (extension != QLatin1String(PreparedReport::FileExtension))
        path += QStringLiteral(".") + PreparedReport::FileExtension;
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves an existing file as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw ReportError(
            QStringLiteral("Не удалось записать файл «%1»: %2").arg(path, file.errorString()));
    m_report.save(file);
    if (!file.commit())
        throw ReportError(
            QStringLiteral("Не удалось записать файл «%1»: %2").arg(path, file.errorString()));
}

void ReportPreview::openReport() {
    const QString fileName =
        dialogs().openFile({QStringLiteral("Открыть отчет"),
                            PreparedFilter + QStringLiteral("|*.") + PreparedReport::FileExtension,
                            PreparedReport::FileExtension, QString()});
    if (fileName.isEmpty()) return;
    guarded([&] {
        QFile file(fileName);
        if (!file.open(QIODevice::ReadOnly))
            throw ReportError(QStringLiteral("Не удалось открыть файл «%1»: %2")
                                  .arg(fileName, file.errorString()));
        // Goes through setReport, so the search, zoom fit, scroll position and page label all
        // reset for the loaded report.
        setReport(PreparedReport::load(file, fileName));
    });
}

void ReportPreview::printReport() {
    // Does nothing for an empty report.
    if (m_report.isEmpty()) return;
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(m_report.name);
    QPrintDialog dialog(&printer, this);
    dialog.setObjectName("PrintDialog");
    // Limits the dialog's page range to 1 through the page count.
    dialog.setMinMax(1, int(m_report.pages.size()));
    if (dialogs().runModal(&dialog) != QDialog::Accepted) return;
    guarded([&] { report::printReport(m_report, printer); });
}

void ReportPreview::openHelp() {
    // Does nothing when the owner has no help file.
    if (!m_owner->helpFile.isEmpty()) ::openHelp(m_owner->helpFile, 0);
}

} // namespace report
