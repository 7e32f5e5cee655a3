#include "data/DataSource.h"

#include "data/Dataset.h"

DataLink::~DataLink() { setDataSource(nullptr); }

void DataLink::setDataSource(DataSource* source) {
    if (m_source == source) return;
    if (m_source) m_source->removeLink(this);
    m_source = source;
    if (m_source) m_source->addLink(this);
    activeChanged();
}

Dataset* DataLink::dataset() const { return m_source ? m_source->dataset() : nullptr; }

bool DataLink::isActive() const {
    const Dataset* d = dataset();
    return d && d->isActive() && m_source->isEnabled();
}

DataSource::DataSource(Dataset* dataset, QObject* parent) : QObject(parent) { setDataset(dataset); }

DataSource::~DataSource() {
    for (DataLink* link : std::as_const(m_links)) link->m_source = nullptr;
    if (m_dataset) m_dataset->removeSource(this);
}

void DataSource::setDataset(Dataset* dataset) {
    if (m_dataset == dataset) return;
    if (m_dataset) m_dataset->removeSource(this);
    m_dataset = dataset;
    if (m_dataset) m_dataset->addSource(this);
    notify(Event::Active);
}

void DataSource::setEnabled(bool enabled) {
    if (m_enabled == enabled) return;
    m_enabled = enabled;
    notify(Event::Active);
}

void DataSource::notify(Event event, Field* field, int distance) {
    if (!m_enabled && event != Event::Active) return;
    // A link may detach itself while being told; walk a copy.
    const QList<DataLink*> links = m_links;
    for (DataLink* link : links) {
        if (!m_links.contains(link)) continue;
        switch (event) {
        case Event::Active: link->activeChanged(); break;
        case Event::DataSet: link->dataSetChanged(); break;
        case Event::Record: link->recordChanged(field); break;
        case Event::Scrolled: link->dataSetScrolled(distance); break;
        case Event::Editing: link->editingChanged(); break;
        }
    }
    switch (event) {
    case Event::Editing: emit stateChanged(); break;
    case Event::Scrolled: emit scrolled(); break;
    default: emit dataChanged(); break;
    }
}
