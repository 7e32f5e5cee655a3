/*
 * Writes prepared reports to a QIODevice through a QDataStream and reads them back, lists the
 * texts they contain and searches them. The file starts with a magic number, then the name and the
 * page count. Each page follows as its size and item count, then each primitive field by field,
 * with the image added only for pictures. Both directions pin the stream version to Qt_6_0 so that
 * Qt types encode the same on both sides, and load turns any stream failure into a ReportError.
 */
#include "report/engine/PreparedReport.h"

#include "report/engine/Expression.h"

#include <QDataStream>
#include <QIODevice>

namespace report {

namespace {

// Written first. load rejects any file that does not start with it.
constexpr quint32 Magic = 0x56505231; // "VPR1"

// The field order here must match operator>> exactly. Alignment travels as an int, and the kind as
// one byte.
QDataStream& operator<<(QDataStream& out, const Primitive& p) {
    out << quint8(p.kind) << p.rect << p.text << p.number << p.style.family << p.style.size
        << p.style.bold << p.style.italic << int(p.style.align) << p.style.wrap << p.frame.left
        << p.frame.top << p.frame.right << p.frame.bottom << p.frame.width;
    if (p.kind == Primitive::Kind::Picture) out << p.picture;
    return out;
}

QDataStream& operator>>(QDataStream& in, Primitive& p) {
    quint8 kind = 0;
    int align = 0;
    in >> kind >> p.rect >> p.text >> p.number >> p.style.family >> p.style.size >> p.style.bold >>
        p.style.italic >> align >> p.style.wrap >> p.frame.left >> p.frame.top >> p.frame.right >>
        p.frame.bottom >> p.frame.width;
    // A kind byte beyond Picture marks the stream corrupt, which makes load throw.
    if (kind > quint8(Primitive::Kind::Picture)) in.setStatus(QDataStream::ReadCorruptData);
    p.kind = Primitive::Kind(kind);
    p.style.align = Qt::Alignment(align);
    // The image is read only for pictures, mirroring the write.
    if (p.kind == Primitive::Kind::Picture) in >> p.picture;
    return in;
}

} // namespace

QStringList PreparedReport::texts() const {
    QStringList result;
    for (const PreparedPage& page : pages)
        for (const Primitive& p : page.items)
            if (p.kind == Primitive::Kind::Text) result << p.text;
    return result;
}

void PreparedReport::save(QIODevice& device) const {
    QDataStream out(&device);
    out.setVersion(QDataStream::Qt_6_0);
    out << Magic << name << quint32(pages.size());
    for (const PreparedPage& page : pages) {
        out << page.size << quint32(page.items.size());
        for (const Primitive& p : page.items)
            out << p;
    }
    // The status is checked once, at the end: a failed write anywhere shows there.
    if (out.status() != QDataStream::Ok)
        throw ReportError(
            QStringLiteral("Не удалось записать отчет: %1").arg(device.errorString()));
}

PreparedReport PreparedReport::load(QIODevice& device, const QString& fileName) {
    const QString notReport =
        QStringLiteral("Файл «%1» не является подготовленным отчетом.").arg(fileName);
    QDataStream in(&device);
    in.setVersion(QDataStream::Qt_6_0);
    quint32 magic = 0, pageCount = 0;
    PreparedReport report;
    in >> magic;
    if (magic != Magic) throw ReportError(notReport);
    in >> report.name >> pageCount;
    // Both loops also stop once the stream fails, so a truncated file does not keep reading items.
    for (quint32 i = 0; i < pageCount && in.status() == QDataStream::Ok; ++i) {
        PreparedPage page;
        quint32 itemCount = 0;
        in >> page.size >> itemCount;
        for (quint32 j = 0; j < itemCount && in.status() == QDataStream::Ok; ++j) {
            Primitive p;
            in >> p;
            page.items.push_back(std::move(p));
        }
        report.pages.push_back(std::move(page));
    }
    // A truncated or corrupt file is reported the same way as a wrong magic number.
    if (in.status() != QDataStream::Ok) throw ReportError(notReport);
    return report;
}

QList<TextHit> findText(const PreparedReport& report, const QString& text) {
    QList<TextHit> hits;
    // An empty search yields no hits, rather than every text.
    if (text.isEmpty()) return hits;
    for (int page = 0; page < int(report.pages.size()); ++page) {
        const auto& items = report.pages[size_t(page)].items;
        for (int item = 0; item < int(items.size()); ++item)
            if (items[size_t(item)].kind == Primitive::Kind::Text &&
                items[size_t(item)].text.contains(text, Qt::CaseInsensitive))
                hits.append({page, item});
    }
    return hits;
}

} // namespace report
