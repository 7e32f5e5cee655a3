#pragma once

// A read-only SQL query on the shared connection whose rows a report reads: its text names
// parameters as ":name"; open() reads every row.

#include "report/engine/ReportData.h"

#include <QHash>
#include <QList>
#include <QVariant>

namespace fb {
class Connection;
}

class ReportQuery final : public report::DataTable {
public:
    ReportQuery(fb::Connection& connection, const QString& sql);

    const QString& sql() const { return m_sql; }
    void setParam(const QString& name, const QVariant& value);
    QVariant param(const QString& name) const { return m_params.value(name.toLower()); }

    // Throws fb::Error when the statement fails; the query stays closed then.
    void open();
    void close();
    bool isActive() const { return m_active; }

    const QStringList& columnNames() const override { return m_columns; }
    int rowCount() const override { return int(m_rows.size()); }
    QVariant value(int row, int column) const override { return m_rows[row].value(column); }

private:
    fb::Connection& m_connection;
    QString m_sql;
    QString m_positional;     // the text with "?" for each parameter
    QStringList m_paramOrder; // parameter names in the order of the "?"
    QHash<QString, QVariant> m_params;
    QStringList m_columns;
    QList<QList<QVariant>> m_rows;
    bool m_active = false;
};
