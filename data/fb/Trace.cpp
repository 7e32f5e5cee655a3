// The text of trace events as the SQL monitor shows them, and identifiers quoted for SQL text.

#include "data/fb/Connection.h"

#include <QDateTime>
#include <QLocale>

namespace fb {

namespace {

QString valueText(const TraceParameter& p) {
    const QVariant& v = p.value;
    if (!v.isValid() || v.isNull()) return QStringLiteral("<NULL>");
    if (p.blob) {
        const qsizetype size = v.typeId() == QMetaType::QString ? v.toString().toUtf8().size()
                                                                : v.toByteArray().size();
        return QStringLiteral("<BLOB:%1>").arg(size);
    }
    switch (v.typeId()) {
    case QMetaType::QString:
        return QLatin1Char('\'') + v.toString() + QLatin1Char('\'');
    case QMetaType::QByteArray:
        return QStringLiteral("x'%1'").arg(QString::fromLatin1(v.toByteArray().toHex()));
    case QMetaType::Double:
    case QMetaType::Float:
        return QString::number(v.toDouble(), 'g', QLocale::FloatingPointShortest);
    case QMetaType::QDate:
        return v.toDate().toString(QStringLiteral("dd.MM.yyyy"));
    case QMetaType::QTime:
        return v.toTime().toString(QStringLiteral("hh:mm:ss"));
    case QMetaType::QDateTime:
        return v.toDateTime().toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"));
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    default:
        return v.toString();
    }
}

} // namespace

QString TraceParameter::text() const {
    return QStringLiteral(":%1(%2, %3) = %4").arg(name, type, direction, valueText(*this));
}

QString TraceEvent::toText() const {
    QStringList lines{text};
    for (const TraceParameter& p : parameters)
        lines << p.text();
    if (!error.isEmpty()) lines << error;
    return lines.join(QLatin1Char('\n'));
}

QString quoteIdentifier(const QString& name) {
    return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QStringLiteral("\"\"")) +
           QLatin1Char('"');
}

} // namespace fb
