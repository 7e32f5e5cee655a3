/*
 * Builds one radio button per Item inside a titled box and keeps the checked button in step with
 * the field's code. showField, called by the link, finds the item whose code matches the field and
 * checks it. A click goes to clicked, which writes that item's code and shows the field again.
 * m_shown remembers the index last shown, so changed fires only when that index moves.
 */
#include "widgets/DBRadioGroup.h"

#include "data/Field.h"
#include "platform/Dialogs.h"
#include "widgets/FormLabels.h"

#include <QButtonGroup>
#include <QRadioButton>
#include <QVBoxLayout>

DBRadioGroup::DBRadioGroup(const QString& name, const QString& title, DataSource* source,
                           const QString& fieldName, const QList<Item>& items, QWidget* parent)
    : QGroupBox(title, parent), m_link(this), m_group(new QButtonGroup(this)), m_items(items) {
    setObjectName(name);
    setAccessibleName(captionText(title));
    auto* layout = new QVBoxLayout(this);
    for (int i = 0; i < m_items.size(); ++i) {
        auto* radio = new QRadioButton(m_items[i].caption, this);
        nameByCaption(radio);
        layout->addWidget(radio);
        // The button id is the item's index, so checkedId and idClicked both give indices into
        // m_items.
        m_group->addButton(radio, i);
    }
    connect(m_group, &QButtonGroup::idClicked, this, &DBRadioGroup::clicked);
    m_link.onShow = [this] { showField(); };
    m_link.bind(source, fieldName);
}

QRadioButton* DBRadioGroup::button(int index) const {
    return qobject_cast<QRadioButton*>(m_group->button(index));
}

int DBRadioGroup::checkedIndex() const {
    return m_group->checkedId();
}

void DBRadioGroup::showField() {
    int index = -1;
    // Codes are coerced to the field's type before comparing; when codes repeat, the last matching
    // item wins.
    if (m_link.hasField() && !field()->isNull())
        for (int i = 0; i < m_items.size(); ++i)
            if (field()->coerce(m_items[i].code) == field()->value()) index = i;
    if (index != m_group->checkedId()) {
        // An exclusive group cannot uncheck its last button by itself.
        m_group->setExclusive(false);
        for (QAbstractButton* b : m_group->buttons())
            b->setChecked(m_group->id(b) == index);
        m_group->setExclusive(true);
    }
    // m_shown starts at -2, which no index takes, so the first show always emits changed, even for
    // -1.
    const bool differs = index != m_shown;
    m_shown = index;
    if (differs) emit changed();
}

void DBRadioGroup::clicked(int index) {
    // Clicking the button already shown writes nothing.
    if (index == m_shown) return;
    const QVariant code = m_items[index].code;
    // A failed edit or a refused value shows the field again, so the click is undone and the
    // stored code stays checked.
    if (!m_link.edit() || !guarded([&] { field()->setValue(code); })) {
        showField();
        return;
    }
    showField();
    emit edited();
}
