/*
 * Runs a read-only SQL statement with named parameters and keeps all its rows in memory for the
 * report engine. The constructor rewrites each ":name" into "?" once and records the names in
 * order; setParam() stores values by lowercased name, and open() passes them in that order and
 * fetches every row.
 */
#include "report/ReportQuery.h"

#include "data/fb/Connection.h"

// Example: "where id=:Id and s=':x'" becomes "where id=? and s=':x'" with the order ["id"]; a name
// must begin with a letter or underscore.
ReportQuery::ReportQuery(fb::Connection& connection, const QString& sql)
    : m_connection(connection), m_sql(sql) {
    // ":name" outside quotes becomes a positional parameter.
    bool quoted = false;
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar c = sql[i];
        if (c == u'\'') quoted = !quoted;
        if (!quoted && c == u':' && i + 1 < sql.size() &&
            (sql[i + 1].isLetter() || sql[i + 1] == u'_')) {
            qsizetype end = i + 1;
            while (end < sql.size() && (sql[end].isLetterOrNumber() || sql[end] == u'_'))
                ++end;
            m_paramOrder << sql.mid(i + 1, end - i - 1).toLower();
            m_positional += u'?';
            i = end - 1;
            continue;
        }
        m_positional += c;
    }
}

void ReportQuery::setParam(const QString& name, const QVariant& value) {
    m_params.insert(name.toLower(), value);
}

void ReportQuery::open() {
    close();
    QList<QVariant> params;
    for (const QString& name : std::as_const(m_paramOrder))
        params << m_params.value(name);
    auto cursor = m_connection.openCursor(m_positional, params);
    QStringList columns;
    for (const fb::Column& column : cursor->columns())
        columns << column.name;
    QList<QList<QVariant>> rows;
    fb::Row row;
    // Rows are collected locally and assigned only after the last fetch, so a throw leaves the
    // query closed and empty, as close() left it.
    while (cursor->fetch(row))
        rows.append(row);
    m_columns = columns;
    m_rows = std::move(rows);
    m_active = true;
}

void ReportQuery::close() {
    m_rows.clear();
    m_active = false;
}
