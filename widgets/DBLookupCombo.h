#pragma once

// The lookup combo of a field: its list is a column (NAME, or another) of a list dataset's
// rows, and choosing a row stores that row's value in the field. It keeps its list dataset
// positioned on the row whose value equals the field's, so that window code reads the chosen
// row's other columns (prices) from the list dataset, notably on closeUp(). A field value that
// no row has leaves the list dataset where it stood.

#include "widgets/DBComboBox.h"

#include <memory>

class Dataset;

class DBLookupCombo : public DBComboBox {
    Q_OBJECT
public:
    explicit DBLookupCombo(QWidget* parent = nullptr);
    // listField names the column of listSource's dataset shown in the list and stored.
    DBLookupCombo(const QString& name, DataSource* source, const QString& fieldName,
                  DataSource* listSource, const QString& listField = "NAME",
                  QWidget* parent = nullptr);
    ~DBLookupCombo() override;

    void setListSource(DataSource* listSource, const QString& listField = "NAME");
    Dataset* listDataset() const;

protected:
    void fieldShown() override;

private:
    class ListLink;
    void rebuildList();
    void positionList();

    std::unique_ptr<ListLink> m_list;
    QString m_listField;
    bool m_rebuilding = false;
};
