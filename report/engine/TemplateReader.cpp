// The template file format (XML, UTF-8). Sizes and positions are millimetres.
//
// <report name="Спецификация">
//   <page width="210" height="297" left="15" top="10" right="10" bottom="10"/>
//   <band kind="..." height="8" [dataset="DS2"] [stretch="1"] [firstpage="0"]>
//     <text x="0" y="0" width="40" height="6" [align="left|center|right|justify"]
//           [valign="top|center|bottom"] [wrap="1"] [font="Liberation Sans"] [size="10"]
//           [bold="1"] [italic="1"] [frame="all" | "left,top,right,bottom"] [frame-width="0.2"]
//           [format=",0.00"] [visible-if="expression"]>Заказ № [DS1.NUMBERS]</text>
//     <picture x="0" y="0" width="20" height="20" field="DS2.PICT" [frame="all"]/>
//     <line x1="0" y1="10" x2="185" y2="10" [weight="0.3"]/>
//   </band>
//   ...
// </report>
//
// Bands, by kind, in the order they are printed:
//   title         once, at the top of the first page;
//   pageheader    at the top of every page (firstpage="0": not on the first page);
//   master        once for each row of its dataset (DS1);
//   detailheader  before the first detail row, and again at the top of every page the details
//                 run onto;
//   detail        once for each row of its dataset (DS2), after each master row;
//   summary       once, after the last row;
//   pagefooter    at the bottom of every page.
// A band that does not fit on the rest of a page starts a new page. A stretched band grows to
// fit its tallest wrapped text, and all its objects grow to the band's height, so the cells of
// a table row stay level.
//
// Texts hold expressions in square brackets (see Expression.h): fields of the report's
// datasets (DS1.NUMBERS), SUM(DS2.SUM_ITOG), PAGE, PAGES, LINE, WORDS(DS1.SUMMA), and the
// functions the report registers. A display format after a bar applies to one expression
// ("[DS2.SUM1|,0.00]"); the format attribute to every expression of the text. A text whose
// visible-if expression is empty, zero or blank is left out. A picture shows the bytes of a
// blob field (any image format Qt reads), scaled to fit and centred.

#include "report/engine/TemplateReader.h"

#include <QXmlStreamReader>

namespace report {

namespace {

class Reader {
public:
    Reader(const QByteArray& xml, const QString& fileName) : m_xml(xml), m_fileName(fileName) {}

    ReportTemplate read() {
        ReportTemplate t;
        if (!m_xml.readNextStartElement() || m_xml.name() != QLatin1String("report"))
            fail(QStringLiteral("ожидается элемент report"));
        t.name = m_xml.attributes().value("name").toString();
        while (m_xml.readNextStartElement()) {
            if (m_xml.name() == QLatin1String("page")) {
                t.pageSize = QSizeF(number("width", 210), number("height", 297));
                t.margins = QMarginsF(number("left", 10), number("top", 10), number("right", 10),
                                      number("bottom", 10));
                if (t.pageSize.width() <= t.margins.left() + t.margins.right() ||
                    t.pageSize.height() <= t.margins.top() + t.margins.bottom())
                    fail(QStringLiteral("поля не оставляют места на странице"));
                m_xml.skipCurrentElement();
            } else if (m_xml.name() == QLatin1String("band")) {
                t.bands.push_back(band());
            } else {
                fail(QStringLiteral("неизвестный элемент %1").arg(m_xml.name()));
            }
        }
        if (m_xml.hasError()) fail(m_xml.errorString());
        return t;
    }

private:
    Band band() {
        static const struct {
            const char* name;
            BandKind kind;
        } kinds[] = {{"title", BandKind::Title},          {"pageheader", BandKind::PageHeader},
                     {"master", BandKind::Master},        {"detailheader", BandKind::DetailHeader},
                     {"detail", BandKind::Detail},        {"summary", BandKind::Summary},
                     {"pagefooter", BandKind::PageFooter}};
        Band b;
        const QString kind = m_xml.attributes().value("kind").toString();
        bool known = false;
        for (const auto& k : kinds)
            if (kind == QLatin1String(k.name)) {
                b.kind = k.kind;
                known = true;
            }
        if (!known) fail(QStringLiteral("неизвестный вид полосы «%1»").arg(kind));
        b.height = number("height", 0);
        b.stretch = flag("stretch", false);
        b.onFirstPage = flag("firstpage", true);
        b.dataset = m_xml.attributes().value("dataset").toString();
        if ((b.kind == BandKind::Master || b.kind == BandKind::Detail) && b.dataset.isEmpty())
            fail(QStringLiteral("полосе %1 не указан набор данных").arg(kind));
        while (m_xml.readNextStartElement())
            b.objects.push_back(object());
        return b;
    }

    ReportObject object() {
        ReportObject o;
        const auto attributes = m_xml.attributes();
        o.frame = frame();
        o.visibleIf = expression(attributes.value("visible-if").toString());
        if (m_xml.name() == QLatin1String("line")) {
            o.kind = ReportObject::Kind::Line;
            o.rect = QRectF(QPointF(number("x1", 0), number("y1", 0)),
                            QPointF(number("x2", 0), number("y2", 0)));
            o.frame.width = number("weight", 0.2);
            m_xml.skipCurrentElement();
            return o;
        }
        o.rect = QRectF(number("x", 0), number("y", 0), number("width", 0), number("height", 0));
        if (m_xml.name() == QLatin1String("picture")) {
            o.kind = ReportObject::Kind::Picture;
            o.pictureField = attributes.value("field").toString();
            if (!o.pictureField.contains(u'.'))
                fail(QStringLiteral("картинке нужно поле вида НАБОР.ПОЛЕ"));
            m_xml.skipCurrentElement();
            return o;
        }
        if (m_xml.name() != QLatin1String("text"))
            fail(QStringLiteral("неизвестный объект %1").arg(m_xml.name()));
        o.kind = ReportObject::Kind::Text;
        TextStyle& s = o.style;
        if (attributes.hasAttribute("font")) s.family = attributes.value("font").toString();
        s.size = number("size", s.size);
        s.bold = flag("bold", false);
        s.italic = flag("italic", false);
        s.wrap = flag("wrap", false);
        s.align = alignment();
        const QString format = attributes.value("format").toString();
        const QString text = m_xml.readElementText();
        try {
            o.text = TextTemplate::parse(text, format);
        } catch (const ReportError& e) {
            fail(e.text());
        }
        return o;
    }

    Qt::Alignment alignment() {
        const auto attributes = m_xml.attributes();
        const QString h = attributes.value("align").toString();
        const QString v = attributes.value("valign").toString();
        Qt::Alignment a = h == QLatin1String("center")    ? Qt::AlignHCenter
                          : h == QLatin1String("right")   ? Qt::AlignRight
                          : h == QLatin1String("justify") ? Qt::AlignJustify
                                                          : Qt::AlignLeft;
        a |= v == QLatin1String("top")      ? Qt::AlignTop
             : v == QLatin1String("bottom") ? Qt::AlignBottom
                                            : Qt::AlignVCenter;
        return a;
    }

    Frame frame() {
        Frame f;
        const QString sides = m_xml.attributes().value("frame").toString();
        const bool all = sides == QLatin1String("all");
        f.left = all || sides.contains(QLatin1String("left"));
        f.top = all || sides.contains(QLatin1String("top"));
        f.right = all || sides.contains(QLatin1String("right"));
        f.bottom = all || sides.contains(QLatin1String("bottom"));
        f.width = number("frame-width", f.width);
        return f;
    }

    Expression expression(const QString& text) {
        try {
            return Expression::parse(text);
        } catch (const ReportError& e) {
            fail(e.text());
        }
    }

    double number(const char* name, double fallback) {
        const auto attributes = m_xml.attributes();
        if (!attributes.hasAttribute(name)) return fallback;
        bool ok = false;
        const double value = attributes.value(name).toDouble(&ok);
        if (!ok || value < 0 || value > 10000)
            fail(QStringLiteral("неверное число в %1=\"%2\"").arg(name, attributes.value(name)));
        return value;
    }

    bool flag(const char* name, bool fallback) {
        const auto attributes = m_xml.attributes();
        if (!attributes.hasAttribute(name)) return fallback;
        const auto value = attributes.value(name);
        return value == QLatin1String("1") || value == QLatin1String("true");
    }

    [[noreturn]] void fail(const QString& what) {
        throw ReportError(QStringLiteral("Ошибка в шаблоне отчета «%1», строка %2: %3")
                              .arg(m_fileName)
                              .arg(m_xml.lineNumber())
                              .arg(what));
    }

    QXmlStreamReader m_xml;
    QString m_fileName;
};

} // namespace

ReportTemplate readTemplate(const QByteArray& xml, const QString& fileName) {
    return Reader(xml, fileName).read();
}

} // namespace report
