/*
 * Builds a row of tool buttons, one per requested Button, and drives the linked dataset from them.
 * The navigator is itself the DataLink, so the dataset's active, content, scroll and editing
 * notices all call updateButtons. updateButtons enables each button from the dataset's position
 * and state. click runs the button's dataset action inside guarded and then refreshes the buttons.
 */
#include "widgets/DBNavigator.h"

#include "data/Dataset.h"
#include "platform/Dialogs.h"

#include <QHBoxLayout>
#include <QIcon>

namespace {

struct ButtonInfo {
    const char* name;
    const char* hint;
    const char* icon;
};

// Maps a button to its object name, a hint used as both tooltip and accessible name, and an icon
// resource path; a value outside the enum gets empty strings.
ButtonInfo info(DBNavigator::Button b) {
    switch (b) {
    case DBNavigator::First: return {"First", "Первая запись", ":/assets/first.png"};
    case DBNavigator::Prior: return {"Prior", "Предыдущая запись", ":/assets/prior.png"};
    case DBNavigator::Next: return {"Next", "Следующая запись", ":/assets/next.png"};
    case DBNavigator::Last: return {"Last", "Последняя запись", ":/assets/last.png"};
    case DBNavigator::Insert: return {"Insert", "Добавить запись", ":/assets/add.png"};
    case DBNavigator::Delete: return {"Delete", "Удалить запись", ":/assets/delete.png"};
    case DBNavigator::Edit: return {"Edit", "Изменить запись", ":/assets/edit.png"};
    case DBNavigator::Post: return {"Post", "Записать изменения", ":/assets/post.png"};
    case DBNavigator::Cancel: return {"Cancel", "Отменить изменения", ":/assets/cancel.png"};
    case DBNavigator::Refresh: return {"Refresh", "Обновить данные", ":/assets/refresh.png"};
    }
    return {"", "", ""};
}

} // namespace

DBNavigator::DBNavigator(const QList<Button>& buttons, QWidget* parent) : QWidget(parent) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    for (Button b : buttons) {
        const ButtonInfo i = info(b);
        auto* button = new QToolButton(this);
        button->setObjectName(QString::fromLatin1(i.name));
        // The hints are UTF-8 text, so they are decoded with fromUtf8, while names and paths are
        // plain ASCII.
        button->setToolTip(QString::fromUtf8(i.hint));
        button->setAccessibleName(QString::fromUtf8(i.hint));
        button->setIcon(QIcon(QString::fromLatin1(i.icon)));
        button->setAutoRaise(true);
        layout->addWidget(button);
        // A button listed twice yields two tool buttons, but only the last is kept here and
        // enabled or disabled by updateButtons.
        m_buttons[b] = button;
        connect(button, &QToolButton::clicked, this, [this, b] { click(b); });
    }
    updateButtons();
}

// Detaches from the source while the navigator is still whole.
DBNavigator::~DBNavigator() { DataLink::setDataSource(nullptr); }

QToolButton* DBNavigator::button(Button b) const {
    const auto it = m_buttons.find(b);
    return it == m_buttons.end() ? nullptr : it->second;
}

void DBNavigator::click(Button b) {
    Dataset* d = dataset();
    // With no open dataset a click does nothing, not even a refresh of the buttons.
    if (!d || !d->isActive()) return;
    guarded([&] {
        switch (b) {
        case First: d->first(); break;
        case Prior: d->prior(); break;
        case Next: d->next(); break;
        case Last: d->last(); break;
        case Insert: d->insert(); break;
        case Delete:
            // An empty dataset has nothing to delete, so no question is asked.
            if (d->recordCount() == 0) break;
            // A confirmDelete set by the window replaces the default dialog; remove runs only on a
            // true answer or on Yes.
            if (confirmDelete ? confirmDelete() : dialogs().confirm("Удалить строку?") == MessageButton::Yes)
                d->remove();
            break;
        case Edit: d->edit(); break;
        case Post: d->post(); break;
        case Cancel: d->cancel(); break;
        case Refresh: d->refresh(); break;
        }
    });
    updateButtons();
}

void DBNavigator::updateButtons() {
    const Dataset* d = dataset();
    const bool active = d && d->isActive();
    const bool editing = active && d->isEditing();
    // A recNo at or below 0 counts as first, so -1 (no current row) also disables First and Prior.
    const bool atFirst = !active || d->recNo() <= 0;
    // The last row counts only when no more rows wait to be fetched. Example: on row 99 of 100
    // read, with more pending, Next and Last stay enabled.
    const bool atLast = !active || (d->recNo() >= d->recordCount() - 1 && !d->canFetchMore());
    for (const auto& [b, button] : m_buttons) {
        // Insert and Refresh keep this default and are enabled whenever the dataset is open.
        bool enabled = active;
        switch (b) {
        case First:
        case Prior: enabled = active && !atFirst && !editing; break;
        case Next:
        case Last: enabled = active && !atLast && !editing; break;
        case Delete: enabled = active && d->recordCount() > 0; break;
        case Edit: enabled = active && !editing; break;
        case Post:
        // Post and Cancel are enabled only while the dataset is editing.
        case Cancel: enabled = editing; break;
        default: break;
        }
        button->setEnabled(enabled);
    }
}
