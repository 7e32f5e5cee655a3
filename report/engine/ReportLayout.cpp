/*
 * Lays a report template out over datasets into prepared pages, and supplies the fonts and text
 * flags that the renderer also uses. Layout serves as the EvalContext for the template's
 * expressions: each dataset cursor's current row answers field reads. run walks the title, each
 * master row followed by all detail rows, and then the summary. place fills a band, starts a new
 * page when the band does not fit, and then puts its primitives. startPage places the page header
 * and repeats the detail header inside the details, while finishPage puts the footer at its fixed
 * place at the bottom. The page count is written as a marker that is replaced once all pages
 * exist.
 */
#include "report/engine/ReportLayout.h"

#include "data/Money.h"

#include <QFontMetricsF>

namespace report {

// Points become millimetres by 25.4 / 72 and are then scaled by Hundredths into a pixel size: 10
// pt is about 3.53 mm before scaling. The size is at least one pixel.
QFont fontFor(const TextStyle& style) {
    QFont font(style.family);
    font.setPixelSize(qMax(1, qRound(style.size * 25.4 / 72.0 * Hundredths)));
    font.setBold(style.bold);
    font.setItalic(style.italic);
    return font;
}

// Layout measurement and drawing both use these flags, so wrapped texts break the same way in
// both.
int textFlags(const TextStyle& style) {
    return int(style.align) | (style.wrap ? int(Qt::TextWordWrap) : 0);
}

FontBook::Entry& FontBook::operator[](const TextStyle& style) {
    // Styles copied from one template object share their family's text: its address is
    // compared before its letters.
    for (const auto& entry : m_entries)
        if (entry->style.size == style.size && entry->style.bold == style.bold &&
            entry->style.italic == style.italic &&
            ((entry->style.family.constData() == style.family.constData() &&
              entry->style.family.size() == style.family.size()) ||
             entry->style.family == style.family))
            return *entry;
    const QFont font = fontFor(style);
    // Entries are held by unique_ptr, so references returned earlier stay valid as more entries
    // are added.
    m_entries.push_back(std::make_unique<Entry>(Entry{style, font, QFontMetricsF(font), {}}));
    return *m_entries.back();
}

namespace {

// Stands for the page count until every page is laid out.
const QString PagesMarker = QString(QChar(0xE000));

// row is the row that field() reads. The loops in run and details move it.
struct DatasetCursor {
    const DataTable* table = nullptr;
    QHash<QString, int> columns; // upper-case name -> index
    int row = 0;
};

// A band with its texts worked out for the current rows, ready to be placed.
struct FilledBand {
    // texts, numbers and visible run parallel to band.objects, by index. Only visible text objects
    // get a text and a number.
    const Band* band = nullptr;
    double height = 0;
    std::vector<QString> texts;
    std::vector<QVariant> numbers;
    std::vector<bool> visible;
};

class Layout final : public EvalContext {
public:
    // Dataset and column names are stored in upper case. A dataset without a table counts as
    // having no rows. A repeated dataset name replaces the earlier one.
    Layout(const ReportTemplate& t, const QList<ReportDataset>& datasets,
           const QHash<QString, ReportFunction>& functions)
        : m_template(t), m_functions(functions) {
        for (const ReportDataset& d : datasets) {
            DatasetCursor cursor;
            cursor.table = d.table;
            if (d.table) {
                const QStringList& names = d.table->columnNames();
                for (int i = 0; i < names.size(); ++i)
                    cursor.columns.insert(names[i].toUpper(), i);
            }
            m_datasets.insert(d.name.toUpper(), cursor);
        }
        const Band* footer = t.band(BandKind::PageFooter);
        // The lowest point a band may reach, just above the footer. On a 297 mm page with a 10 mm
        // bottom margin and a 15 mm footer, it is 272.
        m_contentBottom = t.pageSize.height() - t.margins.bottom() - (footer ? footer->height : 0);
    }

    PreparedReport run() {
        m_report.name = m_template.name;
        // An empty template still yields a report with its name, but no pages.
        if (m_template.isEmpty()) return std::move(m_report);
        startPage();
        if (const Band* title = m_template.band(BandKind::Title)) place(*title);
        if (const Band* master = m_template.band(BandKind::Master)) {
            DatasetCursor& cursor = dataset(master->dataset);
            // Each master row is placed and then followed by all of its detail rows.
            for (cursor.row = 0; cursor.row < rows(cursor); ++cursor.row) {
                place(*master);
                details();
            }
            // What follows the rows sees the last row, as a dataset left at its end does.
            cursor.row = qMax(0, rows(cursor) - 1);
        } else {
            details();
        }
        if (const Band* summary = m_template.band(BandKind::Summary)) place(*summary);
        finishPage();

        // Only after the last page exists is the total known. The marker in any text is then
        // replaced by it.
        const QString pages = QString::number(m_report.pages.size());
        for (PreparedPage& page : m_report.pages)
            for (Primitive& p : page.items)
                if (p.text.contains(PagesMarker)) p.text.replace(PagesMarker, pages);
        return std::move(m_report);
    }

    // --- EvalContext
    QVariant field(const QString& name, const QString& fieldName) const override {
        const FieldRef& ref = fieldRef(name, fieldName);
        const DatasetCursor& cursor = *ref.cursor;
        // A row outside the dataset reads as a null QVariant. This happens, for instance, after
        // the detail loop leaves the row equal to the row count.
        if (cursor.row < 0 || cursor.row >= rows(cursor)) return {};
        return cursor.table->value(cursor.row, ref.column);
    }

    // Totals the whole dataset regardless of the cursor, accumulating as Money. The result is
    // cached by upper-case dataset.field for the rest of the run.
    QVariant sum(const QString& name, const QString& fieldName) const override {
        const QString key = name.toUpper() + u'.' + fieldName.toUpper();
        auto it = m_sums.constFind(key);
        if (it != m_sums.constEnd()) return *it;
        const DatasetCursor& cursor = dataset(name);
        const int column = columnOf(cursor, fieldName);
        if (column < 0)
            throw ReportError(
                QStringLiteral("В наборе данных %1 нет поля %2").arg(name, fieldName));
        Money total;
        for (int row = 0; row < rows(cursor); ++row)
            total += Money::fromVariant(cursor.table->value(row, column));
        return *m_sums.insert(key, total.toDouble());
    }

    int count(const QString& name) const override { return rows(dataset(name)); }

    QVariant variable(const QString& name) const override {
        // PAGE is the number of pages started so far. startPage adds the page before placing
        // anything on it, so PAGE is the current page's number. LINE is the 1-based detail row.
        if (name == QLatin1String("PAGE")) return int(m_report.pages.size());
        if (name == QLatin1String("PAGES")) return PagesMarker;
        if (name == QLatin1String("LINE")) return m_line;
        throw ReportError(QStringLiteral("Неизвестная переменная отчета %1").arg(name));
    }

    QVariant call(const QString& function, const QVariant& argument) const override {
        // Report::setFunction stores names in upper case, while this lookup uses the name as
        // given.
        auto it = m_functions.constFind(function);
        if (it == m_functions.constEnd())
            throw ReportError(QStringLiteral("Неизвестная функция отчета %1").arg(function));
        return (*it)(argument);
    }

private:
    DatasetCursor& dataset(const QString& name) {
        // Casting away const is sound here because m_datasets itself is not const.
        return const_cast<DatasetCursor&>(std::as_const(*this).dataset(name));
    }
    // Names are kept in upper case; templates mostly write them so, which spares making an
    // upper-case copy for every value read.
    const DatasetCursor& dataset(const QString& name) const {
        auto it = m_datasets.constFind(name);
        if (it == m_datasets.constEnd()) it = m_datasets.constFind(name.toUpper());
        if (it == m_datasets.constEnd())
            throw ReportError(QStringLiteral("Нет набора данных %1").arg(name));
        return *it;
    }
    // A field reference is looked up once: a template's expressions name their fields with the
    // same strings for every row, so a string's address finds its reference again, which its
    // text then confirms.
    struct FieldRef {
        QString dataset, field;
        const DatasetCursor* cursor = nullptr;
        int column = -1;
    };
    // The cache is keyed by the address of the field name's characters. A hit counts only when the
    // stored dataset and field names also match. Otherwise the slot is looked up again and
    // overwritten. A missing field throws.
    const FieldRef& fieldRef(const QString& name, const QString& fieldName) const {
        FieldRef& ref = m_fieldRefs[fieldName.constData()];
        if (ref.cursor && ref.field == fieldName && ref.dataset == name) return ref;
        const DatasetCursor& cursor = dataset(name);
        const int column = columnOf(cursor, fieldName);
        if (column < 0)
            throw ReportError(
                QStringLiteral("В наборе данных %1 нет поля %2").arg(name, fieldName));
        ref = {name, fieldName, &cursor, column};
        return ref;
    }
    static int columnOf(const DatasetCursor& cursor, const QString& name) {
        auto it = cursor.columns.constFind(name);
        if (it == cursor.columns.constEnd()) it = cursor.columns.constFind(name.toUpper());
        // Returns −1 when the column is absent, under both the name as given and its upper case.
        return it == cursor.columns.constEnd() ? -1 : *it;
    }
    static int rows(const DatasetCursor& cursor) {
        return cursor.table ? cursor.table->rowCount() : 0;
    }

    void details() {
        const Band* detail = m_template.band(BandKind::Detail);
        // Without a detail band or with no rows, nothing is placed, not even the detail header.
        if (!detail) return;
        DatasetCursor& cursor = dataset(detail->dataset);
        const int count = rows(cursor);
        if (count == 0) return;
        const Band* header = m_template.band(BandKind::DetailHeader);
        if (header) {
            // The header goes with at least the first row.
            cursor.row = 0;
            m_line = 1;
            if (!fits(header->height + fill(*detail).height)) newPage();
            place(*header);
        }
        // While this is set, a page break inside the loop repeats the detail header through
        // startPage.
        m_inDetails = true;
        for (cursor.row = 0; cursor.row < count; ++cursor.row) {
            m_line = cursor.row + 1;
            place(*detail);
        }
        m_inDetails = false;
    }

    // A fresh page accepts any band, so a band taller than the page is still placed instead of
    // breaking page after page. 1e-6 absorbs rounding.
    bool fits(double height) const { return m_fresh || m_y + height <= m_contentBottom + 1e-6; }

    void place(const Band& band) {
        FilledBand filled = fill(band);
        if (!fits(filled.height)) {
            newPage();
            // Filled again after the break because values such as PAGE, and with them stretched
            // heights, can differ on the new page.
            filled = fill(band);
        }
        put(filled, m_y);
        m_y += filled.height;
        m_fresh = false;
    }

    FilledBand fill(const Band& band) {
        FilledBand f;
        f.band = &band;
        f.height = band.height;
        const size_t n = band.objects.size();
        f.texts.resize(n);
        f.numbers.resize(n);
        f.visible.resize(n);
        for (size_t i = 0; i < n; ++i) {
            const ReportObject& o = band.objects[i];
            f.visible[i] = o.visibleIf.isEmpty() || o.visibleIf.isTrue(*this);
            if (!f.visible[i] || o.kind != ReportObject::Kind::Text) continue;
            f.texts[i] = o.text.expand(*this, &f.numbers[i]);
            if (band.stretch && o.style.wrap && !f.texts[i].isEmpty()) {
                const double needed = textHeight(o, f.texts[i]);
                // A stretching band grows so the space below the object stays the same. With a
                // band 20 high, an object from 5 to 15, and a text needing 18, the height is
                // max(20, 5 + 18 + 5) = 28.
                f.height = qMax(f.height, o.rect.top() + needed + (band.height - o.rect.bottom()));
            }
        }
        return f;
    }

    double textHeight(const ReportObject& o, const QString& text) {
        FontBook::Entry& font = m_fonts[o.style];
        const QFontMetricsF& metrics = font.metrics;
        // The box width in drawing units, minus the padding on both sides.
        const double width = (o.rect.width() - 2 * TextPadding) * Hundredths;
        // Most texts fit on one line; only the others are laid out to be measured.
        double height = metrics.height();
        if (text.contains(u'\n') || font.width(text) > width)
            height =
                metrics.boundingRect(QRectF(0, 0, width, 1e7), textFlags(o.style), text).height();
        // Converted back to millimetres, with the padding added on both sides.
        return height / Hundredths + 2 * TextPadding;
    }

    void put(const FilledBand& f, double y) {
        const Band& band = *f.band;
        // Texts and pictures grow by the band's extra height. Lines keep their rectangle.
        const double grow = f.height - band.height;
        auto& items = m_report.pages.back().items;
        for (size_t i = 0; i < band.objects.size(); ++i) {
            if (!f.visible[i]) continue;
            const ReportObject& o = band.objects[i];
            Primitive p;
            p.rect = o.rect.translated(m_template.margins.left(), y);
            p.frame = o.frame;
            switch (o.kind) {
            case ReportObject::Kind::Line:
                p.kind = Primitive::Kind::Line;
                break;
            case ReportObject::Kind::Text:
                p.kind = Primitive::Kind::Text;
                p.rect.setHeight(p.rect.height() + grow);
                p.text = f.texts[i];
                p.number = f.numbers[i];
                p.style = o.style;
                break;
            case ReportObject::Kind::Picture: {
                p.kind = Primitive::Kind::Picture;
                p.rect.setHeight(p.rect.height() + grow);
                const qsizetype dot = o.pictureField.indexOf(u'.');
                // The picture field is split at its first dot into a dataset and a field, and is
                // read at the current row.
                p.picture = picture(field(o.pictureField.left(dot), o.pictureField.mid(dot + 1)));
                break;
            }
            }
            items.push_back(std::move(p));
        }
    }

    // Decoded images are cached by their bytes, so the same picture data is decoded only once per
    // run.
    QImage picture(const QVariant& value) {
        const QByteArray bytes = value.toByteArray();
        if (bytes.isEmpty()) return {};
        auto it = m_pictures.constFind(bytes);
        if (it != m_pictures.constEnd()) return *it;
        return *m_pictures.insert(bytes, QImage::fromData(bytes));
    }

    void startPage() {
        PreparedPage page;
        page.size = m_template.pageSize;
        m_report.pages.push_back(std::move(page));
        m_y = m_template.margins.top();
        // m_fresh is set before the headers so that they always fit. It is set again after them,
        // so the first band of the page still counts as the first thing on it.
        m_fresh = true;
        const Band* header = m_template.band(BandKind::PageHeader);
        // The page header is skipped on the first page unless onFirstPage is set.
        if (header && (m_report.pages.size() > 1 || header->onFirstPage)) place(*header);
        const Band* detailHeader = m_template.band(BandKind::DetailHeader);
        if (m_inDetails && detailHeader) place(*detailHeader);
        m_fresh = true;
    }

    void finishPage() {
        const Band* footer = m_template.band(BandKind::PageFooter);
        // The footer is put at its fixed position without a fit check, using the values the
        // cursors hold at this moment.
        if (footer)
            put(fill(*footer),
                m_template.pageSize.height() - m_template.margins.bottom() - footer->height);
    }

    void newPage() {
        finishPage();
        startPage();
    }

    const ReportTemplate& m_template;
    const QHash<QString, ReportFunction>& m_functions;
    QHash<QString, DatasetCursor> m_datasets; // no cursor is added after construction
    // Mutable because const field() fills it. The cursor pointers stay valid because no cursor is
    // added after construction.
    mutable QHash<const void*, FieldRef> m_fieldRefs;
    mutable QHash<QString, QVariant> m_sums;
    QHash<QByteArray, QImage> m_pictures;
    FontBook m_fonts;
    PreparedReport m_report;
    // Millimetres from the page's top to where the next band goes.
    double m_y = 0;
    double m_contentBottom = 0;
    bool m_fresh = true; // nothing but headers on the page yet
    bool m_inDetails = false;
    int m_line = 0;
};

} // namespace

PreparedReport layOut(const ReportTemplate& report, const QList<ReportDataset>& datasets,
                      const QHash<QString, ReportFunction>& functions) {
    // A new Layout for each call, so caches such as sums and field references never outlive one
    // run.
    return Layout(report, datasets, functions).run();
}

} // namespace report
