#pragma once

// A data source connects a dataset to the controls bound to it; each control holds a data link
// and is told what happens to the dataset.

#include <QObject>
#include <QList>

class Dataset;
class Field;
class DataSource;

class DataLink {
public:
    virtual ~DataLink();

    void setDataSource(DataSource* source);
    DataSource* dataSource() const { return m_source; }
    Dataset* dataset() const;
    bool isActive() const;

    // What the dataset tells its controls.
    virtual void activeChanged() {}
    virtual void dataSetChanged() {}            // post, delete, refresh, filter, enable controls
    virtual void recordChanged(Field* /*field*/) {} // a field of the active record was set
    virtual void dataSetScrolled(int /*distance*/) {}
    virtual void editingChanged() {}            // state changed between browse and edit/insert

private:
    friend class DataSource;
    DataSource* m_source = nullptr;
};

class DataSource : public QObject {
    Q_OBJECT
public:
    explicit DataSource(Dataset* dataset = nullptr, QObject* parent = nullptr);
    ~DataSource() override;

    Dataset* dataset() const { return m_dataset; }
    void setDataset(Dataset* dataset);
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled);

    const QList<DataLink*>& links() const { return m_links; }

signals:
    // Mirrors of the link notifications for code that prefers signals.
    void stateChanged();
    void dataChanged();
    void scrolled();

private:
    friend class DataLink;
    friend class Dataset;
    void addLink(DataLink* link) { m_links.append(link); }
    void removeLink(DataLink* link) { m_links.removeAll(link); }

    enum class Event { Active, DataSet, Record, Scrolled, Editing };
    void notify(Event event, Field* field = nullptr, int distance = 0);

    Dataset* m_dataset = nullptr;
    bool m_enabled = true;
    QList<DataLink*> m_links;
};
