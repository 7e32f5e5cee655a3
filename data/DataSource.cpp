/*
 * Keeps the two-way registration between data links, data sources and datasets, and fans dataset
 * events out to the links. Attaching or detaching on either side updates the other side's list,
 * and each destructor clears the back pointers of what still refers to it. Events reach a link
 * through dataEvent, which dispatches to the per-event handlers, and events that reach visual
 * links are then mirrored as Qt signals.
 */
#include "data/DataSource.h"

#include "data/Dataset.h"

DataLink::~DataLink() { setDataSource(nullptr); }

void DataLink::setDataSource(DataSource* source) {
    if (m_source == source) return;
    if (m_source) m_source->removeLink(this);
    m_source = source;
    if (m_source) m_source->addLink(this);
    // Sent on detaching too, so the link sees itself become inactive.
    dataEvent(DataEvent::ActiveChanged, nullptr, 0);
}

void DataLink::dataEvent(DataEvent event, Field* field, int info) {
    switch (event) {
    case DataEvent::ActiveChanged: activeChanged(); break;
    case DataEvent::DataSetChanged: dataSetChanged(); break;
    case DataEvent::RecordChanged: recordChanged(field); break;
    case DataEvent::Scrolled: dataSetScrolled(info); break;
    case DataEvent::StateChanged: editingChanged(); break;
    case DataEvent::UpdateRecord: updateRecord(); break;
    case DataEvent::RowInserted: rowInserted(info); break;
    case DataEvent::RowRemoved: rowRemoved(info); break;
    case DataEvent::LayoutChanged: layoutChanged(); break;
    }
}

Dataset* DataLink::dataset() const { return m_source ? m_source->dataset() : nullptr; }

bool DataLink::isActive() const {
    const Dataset* d = dataset();
    // A disabled source makes its links inactive even while the dataset is open.
    return d && d->isActive() && m_source->isEnabled();
}

DataSource::DataSource(Dataset* dataset, QObject* parent) : QObject(parent) { setDataset(dataset); }

DataSource::~DataSource() {
    // The links' pointers are cleared directly instead of through setDataSource, which would edit
    // m_links during this loop.
    for (DataLink* link : std::as_const(m_links)) link->m_source = nullptr;
    if (m_dataset) m_dataset->removeSource(this);
}

void DataSource::setDataset(Dataset* dataset) {
    if (m_dataset == dataset) return;
    if (m_dataset) m_dataset->removeSource(this);
    m_dataset = dataset;
    if (m_dataset) m_dataset->addSource(this);
    notify(DataEvent::ActiveChanged);
}

void DataSource::setEnabled(bool enabled) {
    if (m_enabled == enabled) return;
    m_enabled = enabled;
    notify(DataEvent::ActiveChanged);
}

void DataSource::notify(DataEvent event, Field* field, int info, bool visualToo) {
    // ActiveChanged still passes so that links learn of the disabling itself.
    if (!m_enabled && event != DataEvent::ActiveChanged) return;
    // A link may detach itself while being told; walk a copy.
    const QList<DataLink*> links = m_links;
    for (DataLink* link : links) {
        // Skips a link that an earlier link's handler removed during this same walk.
        if (!m_links.contains(link)) continue;
        if (!visualToo && link->isVisual()) continue;
        link->dataEvent(event, field, info);
    }
    if (!visualToo) return;
    switch (event) {
    case DataEvent::StateChanged: emit stateChanged(); break;
    case DataEvent::Scrolled: emit scrolled(); break;
    // UpdateRecord only asks controls to write back typed text and changes no data, so no signal
    // is emitted for it.
    case DataEvent::UpdateRecord: break;
    default: emit dataChanged(); break;
    }
}
