// The report engine on its own: expressions and formats, the template reader, laying bands out
// into pages (page breaks, repeated headers, page numbers, stretched rows, pictures), the
// prepared report's own file, the search in its texts and the texts' places in a PDF file.

#include "report/engine/Expression.h"
#include "report/engine/PageRenderer.h"
#include "report/engine/Report.h"
#include "report/engine/ReportLayout.h"
#include "report/engine/TemplateReader.h"

#include <QBuffer>
#include <QDate>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace report;

namespace {

// Rows held in memory, for templates tried without a database.
class MemoryTable final : public DataTable {
public:
    // Rows stay public so that tests can append to them after construction.
    MemoryTable(QStringList columns, QList<QList<QVariant>> rows = {})
        : m_rows(std::move(rows)), m_columns(std::move(columns)) {}
    const QStringList& columnNames() const override { return m_columns; }
    int rowCount() const override { return int(m_rows.size()); }
    // QList::value gives an empty QVariant for a column beyond a short row; the row index itself
    // must be in range.
    QVariant value(int row, int column) const override { return m_rows[row].value(column); }
    QList<QList<QVariant>> m_rows;

private:
    QStringList m_columns;
};

// Wraps a body in a report named Проба on a 100 × 60 page with 5 mm margins, which leaves 90 × 50
// of room. The template is read as if from t.frf, the name that errors must quote.
ReportTemplate
parse(const QString& body,
      const QString& page = QStringLiteral("<page width=\"100\" height=\"60\" left=\"5\" "
                                           "top=\"5\" right=\"5\" bottom=\"5\"/>")) {
    return readTemplate(("<report name=\"Проба\">" + page + body + "</report>").toUtf8(), "t.frf");
}

// A small page (60 mm tall, 50 mm of room) and a band kind per line: the header and detail
// header repeat on every page the rows run onto.
const QString PagedBands = QStringLiteral(R"(
  <band kind="pageheader" height="5"><text x="0" y="0" width="90" height="5">Шапка [DS1.NAME]</text></band>
  <band kind="master" dataset="DS1" height="5"><text x="0" y="0" width="90" height="5">Заказ [DS1.NAME]</text></band>
  <band kind="detailheader" height="5"><text x="0" y="0" width="40" height="5">Столбцы</text></band>
  <band kind="detail" dataset="DS2" height="5">
    <text x="0" y="0" width="10" height="5">[LINE]</text>
    <text x="10" y="0" width="40" height="5">[DS2.ROOM]</text>
    <text x="50" y="0" width="40" height="5" align="right" format=",0.00">[DS2.SUM]</text>
  </band>
  <band kind="summary" height="5"><text x="0" y="0" width="90" height="5">Итого [SUM(DS2.SUM)|,0.00] за [COUNT(DS2)]</text></band>
  <band kind="pagefooter" height="5"><text x="0" y="0" width="90" height="5">Страница [PAGE] из [PAGES]</text></band>
)");

// One order named Иванов and count doors, door i costing 1000.1 × i, exposed as DS1 and DS2.
struct Doors {
    MemoryTable order{{"NAME"}, {{QStringLiteral("Иванов")}}};
    MemoryTable doors{{"ROOM", "SUM"}};
    explicit Doors(int count) {
        for (int i = 1; i <= count; ++i)
            doors.m_rows.append({QStringLiteral("Комната %1").arg(i), 1000.1 * i});
    }
    QList<ReportDataset> datasets() const { return {{"DS1", &order}, {"DS2", &doors}}; }
};

// Only texts, in placement order; pictures are skipped.
QStringList pageTexts(const PreparedPage& page) {
    QStringList texts;
    for (const Primitive& p : page.items)
        if (p.kind == Primitive::Kind::Text) texts << p.text;
    return texts;
}

} // namespace

TEST(ReportExpression, ValuesAreFormattedAsTheProgramShowsThem) {
    // One row whose columns give a number, a date, a string, an integer and an empty value.
    MemoryTable table({"N", "D", "S", "T", "Z"},
                      {{1234567.891, QDate(2026, 3, 2), QStringLiteral("текст"), 42, QVariant()}});
    const QList<ReportDataset> datasets{{"DS1", &table}};
    // A comma in a format groups thousands with a no-break space, and the part after the semicolon
    // formats negatives, so −42 becomes (42.00).
    const struct {
        const char* text;
        const char* expected;
    } cases[] = {
        {"[DS1.N|,0.00]", "1\u00A0234\u00A0567.89"},
        {"[DS1.N|0.000]", "1234567.891"},
        {"[DS1.T|,0.00;(,0.00)]", "42.00"},
        {"[-DS1.T|,0.00;(,0.00)]", "(42.00)"},
        {"[DS1.D]", "02.03.2026"},
        {"[DS1.D|dd.mm.yyyy]", "02.03.2026"},
        {"№ [DS1.T] от [DS1.D]", "№ 42 от 02.03.2026"},
        {"[DS1.T * 2 + 1]", "85"},
        {"[DS1.T / (1 + 1)]", "21"},
        {"[DS1.Z + 5]", "5"}, // empty counts as 0
        {"<[DS1.Z]>", "<>"},
        {"[DS1.S]", "текст"},
        {"[WORDS(39779.5)]", "Тридцать девять тысяч семьсот семьдесят девять рублей 50 копеек"},
        {"[WORDS(1001.01)]", "Одна тысяча один рубль 01 копейка"},
        {"[WORDS(2000000)]", "Два миллиона рублей 00 копеек"},
        {"[WORDS(0.3)]", "Ноль рублей 30 копеек"},
        {"[WORDS(112)]", "Сто двенадцать рублей 00 копеек"},
        {"[WORDS(22.5)]", "Двадцать два рубля 50 копеек"},
    };
    // Each case becomes a single-text master band over the one row, so exactly one text comes out.
    // The case is HTML-escaped because it is placed inside XML.
    for (const auto& c : cases) {
        const ReportTemplate t =
            parse(QStringLiteral("<band kind=\"master\" dataset=\"DS1\" height=\"5\"><text x=\"0\" "
                                 "y=\"0\" width=\"90\" height=\"5\">%1</text></band>")
                      .arg(QString::fromUtf8(c.text).toHtmlEscaped()));
        const PreparedReport prepared = layOut(t, datasets);
        ASSERT_EQ(prepared.texts().size(), 1) << c.text;
        EXPECT_EQ(prepared.texts().first(), QString::fromUtf8(c.expected)) << c.text;
    }
}

// Each malformed body must throw a ReportError whose text holds both the particular fault and the
// file name t.frf.
TEST(ReportTemplateReader, NamesTheFaultAndTheLine) {
    const struct {
        const char* body;
        const char* fault;
    } cases[] = {
        {"<band kind=\"sidebar\" height=\"5\"/>", "неизвестный вид полосы «sidebar»"},
        {"<band kind=\"detail\" height=\"5\"/>", "не указан набор данных"},
        {"<band kind=\"title\" height=\"x\"/>", "неверное число в height"},
        {"<band kind=\"title\" height=\"5\"><text>[DS1.]</text></band>", "ожидается имя поля"},
        {"<band kind=\"title\" height=\"5\"><text>[PAGE</text></band>", "нет закрывающей скобки"},
        {"<band kind=\"title\" height=\"5\"><text>[SUM(DS2)]</text></band>", "SUM ожидает"},
        {"<band kind=\"title\" height=\"5\"><circle/></band>", "неизвестный объект circle"},
        {"<band kind=\"title\" height=\"5\"><text>", "строка"},
    };
    for (const auto& c : cases) {
        try {
            parse(QString::fromUtf8(c.body));
            ADD_FAILURE() << "accepted: " << c.body;
        } catch (const ReportError& e) {
            EXPECT_TRUE(e.text().contains(QString::fromUtf8(c.fault))) << e.text().toStdString();
            EXPECT_TRUE(e.text().contains("t.frf")) << e.text().toStdString();
        }
    }
    // A document whose root is not a report is refused as well.
    EXPECT_THROW(readTemplate("<page/>", "t.frf"), ReportError);
}

// An unknown column is reported with its dataset and field; an unknown dataset and an unknown
// function throw too.
TEST(ReportLayout, FieldsThatDoNotExistAreNamed) {
    Doors data(1);
    const ReportTemplate t =
        parse("<band kind=\"master\" dataset=\"DS1\" height=\"5\"><text>[DS1.NOPE]</text></band>");
    try {
        layOut(t, data.datasets());
        ADD_FAILURE() << "no error";
    } catch (const ReportError& e) {
        EXPECT_EQ(e.text(), "В наборе данных DS1 нет поля NOPE");
    }
    EXPECT_THROW(layOut(parse("<band kind=\"title\" height=\"5\"><text>[DS9.A]</text></band>"),
                        data.datasets()),
                 ReportError);
    EXPECT_THROW(layOut(parse("<band kind=\"title\" height=\"5\"><text>[NOW(1)]</text></band>"),
                        data.datasets()),
                 ReportError);
}

// With nine bands a page, page one holds the page header, master, detail header and rows 1–6.
// Pages two and three hold the page header, detail header and seven rows each (7–13, 14–20). Page
// four holds only the page header and the summary.
TEST(ReportLayout, RowsRunOntoNewPagesUnderRepeatedHeaders) {
    Doors data(20);
    const PreparedReport prepared = layOut(parse(PagedBands), data.datasets());
    // 50 mm of room less the 5 mm footer: 9 bands of 5 mm a page.
    ASSERT_EQ(prepared.pages.size(), 4u);
    int line = 0;
    for (size_t i = 0; i < prepared.pages.size(); ++i) {
        const QStringList texts = pageTexts(prepared.pages[i]);
        EXPECT_EQ(texts.first(), "Шапка Иванов") << i;
        // The summary alone on the last page, after the rows: no column titles there.
        EXPECT_EQ(texts.count("Столбцы"), i < 3 ? 1 : 0) << i;
        EXPECT_EQ(texts.last(), QStringLiteral("Страница %1 из 4").arg(i + 1));
        // Every row once, in order, on its page.
        for (int k = 0; k < texts.size(); ++k)
            if (texts[k] == QString::number(line + 1)) {
                ++line;
                EXPECT_EQ(texts[k + 1], QStringLiteral("Комната %1").arg(line));
            }
        // Nothing is placed into the footer's room.
        for (const Primitive& p : prepared.pages[i].items)
            if (!p.text.startsWith("Страница")) {
                // The footer occupies 50 to 55 mm, and the tolerance allows for floating-point
                // rounding.
                EXPECT_LE(p.rect.bottom(), 50.0 + 1e-9) << p.text.toStdString();
            }
    }
    EXPECT_EQ(line, 20);
    // The sum is exact over the rows read as money: 1000.1 × (1 + … + 20).
    EXPECT_TRUE(prepared.texts().contains("Итого 210\u00A0021.00 за 20"));
    // The amount column holds its numbers for the exports.
    const Primitive* amount = nullptr;
    for (const Primitive& p : prepared.pages[0].items)
        if (p.text == "1\u00A0000.10") amount = &p;
    ASSERT_NE(amount, nullptr);
    // Besides its formatted text, the primitive carries the raw value for the exports.
    EXPECT_EQ(amount->number.toDouble(), 1000.1);
}

TEST(ReportLayout, DetailHeaderDoesNotStayAloneAtTheFootOfAPage) {
    Doors data(2);
    // The title fills the first page but for one band: the header and its first row move on.
    const ReportTemplate t = parse("<band kind=\"title\" height=\"41\"/>" + PagedBands);
    const PreparedReport prepared = layOut(t, data.datasets());
    ASSERT_EQ(prepared.pages.size(), 2u);
    // Page one ends without Столбцы and page two has it once, so the detail header was not left as
    // the last band of page one.
    EXPECT_FALSE(pageTexts(prepared.pages[0]).contains("Столбцы"));
    EXPECT_EQ(pageTexts(prepared.pages[1]).count("Столбцы"), 1);
}

TEST(ReportLayout, EmptyDatasetsGiveNoRowsAndEmptyTemplateNoPages) {
    MemoryTable order({"NAME"}), doors({"ROOM", "SUM"});
    const PreparedReport prepared = layOut(parse(PagedBands), {{"DS1", &order}, {"DS2", &doors}});
    ASSERT_EQ(prepared.pages.size(), 1u);
    EXPECT_EQ(pageTexts(prepared.pages[0]),
              (QStringList{"Шапка ", "Итого 0.00 за 0", "Страница 1 из 1"}));
    EXPECT_TRUE(layOut(ReportTemplate{}, {}).isEmpty());
}

// The long name wraps in its 20 mm cell and grows past 10 mm. The LINE cell in the same band takes
// the same height, and the next row starts at the grown row's bottom with its own 5 mm.
TEST(ReportLayout, StretchedRowGrowsToItsWrappedTextAndItsCellsWithIt) {
    MemoryTable doors({"ROOM"}, {{QStringLiteral("Очень длинное название помещения на втором "
                                                 "этаже в конце коридора")},
                                 {QStringLiteral("Кухня")}});
    const ReportTemplate t = parse(R"(
      <band kind="detail" dataset="DS2" height="5" stretch="1">
        <text x="0" y="0" width="20" height="5" size="8" wrap="1" frame="all">[DS2.ROOM]</text>
        <text x="20" y="0" width="10" height="5" size="8" frame="all">[LINE]</text>
      </band>)");
    const PreparedReport prepared = layOut(t, {{"DS2", &doors}});
    const auto& items = prepared.pages.at(0).items;
    ASSERT_EQ(items.size(), 4u);
    EXPECT_GT(items[0].rect.height(), 10);
    EXPECT_EQ(items[1].rect.height(), items[0].rect.height());
    EXPECT_EQ(items[2].rect.top(), items[0].rect.bottom());
    EXPECT_EQ(items[2].rect.height(), 5);
}

TEST(ReportLayout, VisibleIfLeavesOutTextsAndPicturesShowTheBlob) {
    QImage image(8, 4, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    // The first row carries an 8 × 4 red PNG and the second none. Because visible-if takes an
    // expression, 1 − FLAG shows the second text only where FLAG is 0.
    MemoryTable doors({"FLAG", "PICT"}, {{1, png}, {0, QVariant()}});
    const ReportTemplate t = parse(R"(
      <band kind="detail" dataset="DS2" height="10">
        <text x="0" y="0" width="20" height="5" visible-if="DS2.FLAG">с порогом</text>
        <text x="0" y="0" width="20" height="5" visible-if="1 - DS2.FLAG">без порога</text>
        <picture x="30" y="0" width="20" height="10" field="DS2.PICT"/>
      </band>)");
    const PreparedReport prepared = layOut(t, {{"DS2", &doors}});
    EXPECT_EQ(prepared.texts(), (QStringList{"с порогом", "без порога"}));
    const auto& items = prepared.pages.at(0).items;
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(items[1].kind, Primitive::Kind::Picture);
    EXPECT_EQ(items[1].picture.size(), QSize(8, 4));
    EXPECT_EQ(items[1].picture.pixelColor(0, 0), QColor(Qt::red));
    // An empty blob still yields a picture primitive, one holding a null image.
    EXPECT_TRUE(items[3].picture.isNull());
}

// Fields are found once and read for every row: each reference still reads its own dataset
// and column, whatever case it is written in, pictures included.
TEST(ReportLayout, EachFieldReferenceReadsItsOwnDatasetAndColumn) {
    // A one-colour 4 × 4 PNG, so that each picture can be told apart by its first pixel.
    const auto png = [](Qt::GlobalColor color) {
        QImage image(4, 4, QImage::Format_RGB32);
        image.fill(color);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return bytes;
    };
    MemoryTable order({"A"}, {{QStringLiteral("заказ")}});
    MemoryTable doors({"A", "B", "P1", "P2"}, {{"a1", "b1", png(Qt::red), png(Qt::blue)},
                                               {"a2", "b2", png(Qt::green), QVariant()}});
    // Lower- and mixed-case references must reach the same columns as upper-case ones, and DS1.A
    // inside the detail band reads the master row.
    const ReportTemplate t = parse(R"(
      <band kind="master" dataset="DS1" height="5"><text x="0" y="0" width="20" height="5">[DS1.A]</text></band>
      <band kind="detail" dataset="DS2" height="5">
        <text x="0" y="0" width="20" height="5">[DS2.A] [ds2.b] [DS1.A] [Ds2.A]</text>
        <picture x="30" y="0" width="5" height="5" field="DS2.P1"/>
        <picture x="40" y="0" width="5" height="5" field="DS2.P2"/>
      </band>)");
    const PreparedReport prepared = layOut(t, {{"DS1", &order}, {"DS2", &doors}});
    EXPECT_EQ(prepared.texts(), (QStringList{"заказ", "a1 b1 заказ a1", "a2 b2 заказ a2"}));
    const auto& items = prepared.pages.at(0).items;
    // The master text, then per row a text and two pictures: 1 + 3 + 3 = 7, where index 6 is the
    // second row's empty P2.
    ASSERT_EQ(items.size(), 7u);
    EXPECT_EQ(items[2].picture.pixelColor(0, 0), QColor(Qt::red));
    EXPECT_EQ(items[3].picture.pixelColor(0, 0), QColor(Qt::blue));
    EXPECT_EQ(items[5].picture.pixelColor(0, 0), QColor(Qt::green));
    EXPECT_TRUE(items[6].picture.isNull());
}

// A round trip through a QBuffer must keep the page count, the texts, a rectangle and the report
// name.
TEST(PreparedReportFile, KeepsEveryPageAndRefusesOtherFiles) {
    Doors data(12);
    const PreparedReport prepared = layOut(parse(PagedBands), data.datasets());
    QBuffer file;
    file.open(QIODevice::ReadWrite);
    prepared.save(file);
    file.seek(0);
    const PreparedReport loaded = PreparedReport::load(file, "a.vpr");
    EXPECT_EQ(loaded.pages.size(), prepared.pages.size());
    EXPECT_EQ(loaded.texts(), prepared.texts());
    EXPECT_EQ(loaded.pages[0].items[3].rect, prepared.pages[0].items[3].rect);
    EXPECT_EQ(loaded.name, "Проба");

    QBuffer other;
    // Content that is not a prepared report is refused with a message naming the file.
    other.setData("PK\x03\x04 not a report");
    other.open(QIODevice::ReadOnly);
    try {
        PreparedReport::load(other, "b.xlsx");
        ADD_FAILURE() << "loaded";
    } catch (const ReportError& e) {
        EXPECT_EQ(e.text(), "Файл «b.xlsx» не является подготовленным отчетом.");
    }
    // A file cut short is refused too.
    QBuffer cut;
    // The first half of a valid saved report must throw rather than load partially.
    cut.setData(file.data().left(file.data().size() / 2));
    cut.open(QIODevice::ReadOnly);
    EXPECT_THROW(PreparedReport::load(cut, "c.vpr"), ReportError);
}

// Matching ignores case and finds substrings, so "комната 1" also matches rooms 10, 11 and 12. The
// last hit is on the second page, because page one holds only rows 1–6.
TEST(PreparedReportSearch, FindsEveryTextHoldingTheWordsIgnoringCase) {
    Doors data(12);
    const PreparedReport prepared = layOut(parse(PagedBands), data.datasets());
    const QList<TextHit> hits = findText(prepared, "комната 1");
    QStringList found;
    for (const TextHit& hit : hits)
        found << prepared.pages[size_t(hit.page)].items[size_t(hit.item)].text;
    EXPECT_EQ(found, (QStringList{"Комната 1", "Комната 10", "Комната 11", "Комната 12"}));
    EXPECT_EQ(hits.last().page, 1);
    EXPECT_TRUE(findText(prepared, "нет такого").isEmpty());
    EXPECT_TRUE(findText(prepared, "").isEmpty());
}

// A missing file returns false and keeps whatever template was held; a malformed file throws and
// keeps it too.
TEST(ReportTemplateFile, MissingFileKeepsTheHeldTemplateAndBadFileIsRefused) {
    QTemporaryDir dir;
    Report report;
    EXPECT_TRUE(report.reportTemplate().isEmpty());
    EXPECT_FALSE(report.loadFromFile(dir.filePath("none.frf")));
    EXPECT_TRUE(report.reportTemplate().isEmpty());

    QFile good(dir.filePath("good.frf"));
    ASSERT_TRUE(good.open(QIODevice::WriteOnly));
    good.write(("<report name=\"Один\">" + PagedBands + "</report>").toUtf8());
    good.close();
    EXPECT_TRUE(report.loadFromFile(good.fileName()));
    EXPECT_EQ(report.reportTemplate().name, "Один");
    EXPECT_FALSE(report.loadFromFile(dir.filePath("none.frf")));
    EXPECT_EQ(report.reportTemplate().name, "Один");

    QFile bad(dir.filePath("bad.frf"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("<report><band kind=\"x\"/></report>");
    bad.close();
    EXPECT_THROW(report.loadFromFile(bad.fileName()), ReportError);
    EXPECT_EQ(report.reportTemplate().name, "Один");
}

// The words of a PDF file, page by page, as pdftotext places them (points).
struct PdfWord {
    QString text;
    QRectF box;
};
// Runs pdftotext -bbox and collects each word with its box from the HTML it prints; a page tag
// opens a new list.
QList<QList<PdfWord>> pdfWords(const QString& fileName) {
    QProcess process;
    process.start("pdftotext", {"-bbox", fileName, "-"});
    EXPECT_TRUE(process.waitForFinished(60000));
    const QString html = QString::fromUtf8(process.readAllStandardOutput());
    QList<QList<PdfWord>> pages;
    static const QRegularExpression tag(
        R"re(<page |<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)<)re");
    for (auto it = tag.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        // A page-tag match has no captures, which tells it apart from a word.
        if (m.captured(5).isEmpty() && m.captured(1).isEmpty()) {
            pages.emplaceBack();
            continue;
        }
        // Words that come before any page tag still get a list.
        if (pages.isEmpty()) pages.emplaceBack();
        const QPointF topLeft(m.captured(1).toDouble(), m.captured(2).toDouble());
        const QPointF bottomRight(m.captured(3).toDouble(), m.captured(4).toDouble());
        pages.last().append({m.captured(5), QRectF(topLeft, bottomRight)});
    }
    return pages;
}

// One word right-aligned in the same box in two styles, on two pages in both orders: each
// is drawn in its own style and width, whichever style drew it first.
TEST(ReportPdf, EachTextIsDrawnInItsOwnStyleWhicheverCameFirst) {
    // The box runs from x 20 to 80 mm and the text is right-aligned, so its right edge should land
    // at 80 mm less TextPadding.
    Primitive small;
    small.rect = QRectF(20, 20, 60, 8);
    small.text = QStringLiteral("Итого");
    small.style.size = 8;
    small.style.align = Qt::AlignRight | Qt::AlignVCenter;
    // A copy moved down to y 40 and drawn at double size in bold.
    Primitive large = small;
    large.rect.moveTop(40);
    large.style.size = 16;
    large.style.bold = true;
    PreparedReport report;
    report.pages.resize(2);
    report.pages[0].items = {small, large};
    // The second page draws the same two primitives in reverse order, so each style is drawn first
    // on one of the pages.
    report.pages[1].items = {large, small};

    QTemporaryDir dir;
    const QString file = dir.filePath("styles.pdf");
    writePdf(report, file);
    const QList<QList<PdfWord>> pages = pdfWords(file);
    ASSERT_EQ(pages.size(), 2);
    // Millimetres to points: × 72 / 25.4.
    const double rightEdge = (80 - TextPadding) * 72 / 25.4;
    for (const QList<PdfWord>& words : pages) {
        ASSERT_EQ(words.size(), 2);
        // The higher word is chosen by box position, whichever order pdftotext listed the words
        // in.
        const PdfWord& top = words[0].box.top() < words[1].box.top() ? words[0] : words[1];
        const PdfWord& bottom = &top == &words[0] ? words[1] : words[0];
        EXPECT_EQ(top.text, "Итого");
        EXPECT_EQ(bottom.text, "Итого");
        // Twice the size, so about twice the height and more than twice the width in bold.
        EXPECT_NEAR(bottom.box.height() / top.box.height(), 2.0, 0.1);
        // Bold widens the glyphs, so the width ratio must exceed the size ratio of 2.
        EXPECT_GT(bottom.box.width() / top.box.width(), 2.05);
        EXPECT_NEAR(top.box.right(), rightEdge, 0.5);
        EXPECT_NEAR(bottom.box.right(), rightEdge, 0.5);
    }
    const auto byTop = [](const QList<PdfWord>& words) {
        QList<QRectF> boxes{words[0].box, words[1].box};
        std::sort(boxes.begin(), boxes.end(),
                  [](const QRectF& a, const QRectF& b) { return a.top() < b.top(); });
        return boxes;
    };
    // Sorted by top, both pages must give the same two boxes.
    EXPECT_EQ(byTop(pages[0]), byTop(pages[1]));
}
