#pragma once

// A data source connects a dataset to the controls bound to it; each control holds a data link
// and is told what happens to the dataset.

#include <QObject>
#include <QList>

class Dataset;
class Field;
class DataSource;

// What a dataset tells the links of its data sources.
enum class DataEvent {
    ActiveChanged,    // opened or closed, or the link's source or dataset changed
    DataSetChanged,   // rows re-read or re-ordered, a post, a filter, controls enabled again
    RecordChanged,    // a field of the current record was set (the field is given)
    Scrolled,         // the current row moved (the distance is given)
    StateChanged,     // browse / edit / insert
    UpdateRecord,     // a post or browse-mode check begins: write the typed text into the field
    RowInserted,      // a row appeared at a position (the row is given)
    RowRemoved,       // the row at a position is gone (the row is given)
    LayoutChanged,    // the fields changed (the dataset re-read its table's description)
};

class DataLink {
public:
    // A visual link (a control, a grid, a tree) is held back while the dataset's controls are
    // disabled; a non-visual one (a master-detail link) is always told.
    explicit DataLink(bool visual = true) : m_visual(visual) {}
    virtual ~DataLink();
    DataLink(const DataLink&) = delete;
    DataLink& operator=(const DataLink&) = delete;

    void setDataSource(DataSource* source);
    DataSource* dataSource() const { return m_source; }
    Dataset* dataset() const;
    bool isActive() const;
    bool isVisual() const { return m_visual; }

    // Every event arrives here first; the default hands it to the handlers below.
    virtual void dataEvent(DataEvent event, Field* field, int info);

protected:
    virtual void activeChanged() {}
    virtual void dataSetChanged() {}
    virtual void recordChanged(Field* /*field*/) {}
    virtual void dataSetScrolled(int /*distance*/) {}
    virtual void editingChanged() {}
    virtual void updateRecord() {}
    virtual void rowInserted(int /*row*/) { dataSetChanged(); }
    virtual void rowRemoved(int /*row*/) { dataSetChanged(); }
    virtual void layoutChanged() { dataSetChanged(); }

private:
    friend class DataSource;
    DataSource* m_source = nullptr;
    bool m_visual;
};

class DataSource : public QObject {
    Q_OBJECT
public:
    explicit DataSource(Dataset* dataset = nullptr, QObject* parent = nullptr);
    ~DataSource() override;

    Dataset* dataset() const { return m_dataset; }
    void setDataset(Dataset* dataset);
    // A disabled source tells its links nothing but ActiveChanged.
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled);

    const QList<DataLink*>& links() const { return m_links; }

    // Tells every link (visual ones only when visualToo) of the event.
    void notify(DataEvent event, Field* field = nullptr, int info = 0, bool visualToo = true);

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

    Dataset* m_dataset = nullptr;
    bool m_enabled = true;
    QList<DataLink*> m_links;
};
