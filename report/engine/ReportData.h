#pragma once

// What a report reads: named datasets of rows with named columns.

#include <QString>
#include <QStringList>
#include <QVariant>

namespace report {

class DataTable {
public:
    virtual ~DataTable() = default;
    virtual const QStringList& columnNames() const = 0;
    virtual int rowCount() const = 0;
    virtual QVariant value(int row, int column) const = 0;
};

// A report dataset: the name templates use (DS1) and the rows it reads, from the first on.
struct ReportDataset {
    QString name;
    const DataTable* table = nullptr;
};

} // namespace report
