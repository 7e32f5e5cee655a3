/*
 * Fills the combo from one column of a list dataset and keeps that dataset on the row matching the
 * bound field. A private ListLink sends every change of the list dataset to rebuildList, which
 * reads all rows and hands their formatted and raw values to setItems. fieldShown and
 * ListLink::activeChanged call positionList, which locates the field's value in the list.
 * m_rebuilding stops a fieldShown made during a rebuild from moving the list dataset.
 */
#include "widgets/DBLookupCombo.h"

#include "data/Dataset.h"

#include <QScopedValueRollback>

// The combo's link to its list dataset: the list is read again when the rows change.
class DBLookupCombo::ListLink : public DataLink {
public:
    explicit ListLink(DBLookupCombo* combo) : DataLink(true), m_combo(combo) {}
    ~ListLink() override {
        // Cleared before detaching, so a notice sent while the link leaves its source no longer
        // reaches the combo being destroyed.
        m_combo = nullptr;
        setDataSource(nullptr);
    }

private:
    // A list that opens stands on its first row: it moves to the field's row.
    void activeChanged() override {
        rebuild();
        if (m_combo) m_combo->positionList();
    }
    void dataSetChanged() override { rebuild(); }
    void recordChanged(Field*) override { rebuild(); }
    void rowInserted(int) override { rebuild(); }
    void rowRemoved(int) override { rebuild(); }
    void layoutChanged() override { rebuild(); }
    void rebuild() {
        if (m_combo) m_combo->rebuildList();
    }

    DBLookupCombo* m_combo;
};

DBLookupCombo::DBLookupCombo(QWidget* parent)
    : DBComboBox(parent), m_list(std::make_unique<ListLink>(this)) {}

DBLookupCombo::DBLookupCombo(const QString& name, DataSource* source, const QString& fieldName,
                             DataSource* listSource, const QString& listField, QWidget* parent)
    : DBLookupCombo(parent) {
    setObjectName(name);
    setListSource(listSource, listField);
    bind(source, fieldName);
}

DBLookupCombo::~DBLookupCombo() = default;

Dataset* DBLookupCombo::listDataset() const {
    return m_list->dataset();
}

void DBLookupCombo::setListSource(DataSource* listSource, const QString& listField) {
    m_listField = listField;
    // The same source sends no change notice, so the list is rebuilt here to pick up a new
    // listField. A different source is left to the link, whose notices rebuild it.
    if (listSource == m_list->dataSource())
        rebuildList();
    else
        m_list->setDataSource(listSource);
}

void DBLookupCombo::rebuildList() {
    // Re-entry guard for notices raised by fetchAll or setItems; the rollback resets the flag even
    // if a read throws.
    if (m_rebuilding) return;
    const QScopedValueRollback rebuilding(m_rebuilding, true);
    QList<Item> items;
    Dataset* list = listDataset();
    if (list && list->isActive() && !m_listField.isEmpty()) {
        const Field* shown = list->fieldByName(m_listField);
        // Every row is read first, so the combo lists the whole dataset and not only the rows
        // fetched so far.
        if (list->canFetchMore()) list->fetchAll();
        for (int row = 0; row < list->recordCount(); ++row) {
            const QVariant value = list->rowValue(row, shown->index());
            // Each item pairs the field's formatted text with the raw value; the raw value is what
            // a chosen item stores.
            items.append({shown->formatValue(value), value});
        }
    }
    setItems(items);
}

void DBLookupCombo::fieldShown() {
    if (!m_rebuilding) positionList();
}

void DBLookupCombo::positionList() {
    Dataset* list = listDataset();
    if (!list || !list->isActive() || !m_link.hasField() || field()->isNull()) return;
    const Field* key = list->fieldByName(m_listField);
    const QVariant value = field()->value();
    // The list already stands on a row whose key, coerced to the field's type, equals the field
    // value, so no locate is done and the list dataset is not moved.
    if (list->recNo() >= 0 && field()->coerce(key->value()) == value) return;
    list->locate(m_listField, value);
}
