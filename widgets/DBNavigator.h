#pragma once

// The record navigator: buttons that move through a data source's dataset and edit it.

#include "data/DataSource.h"

#include <QToolButton>
#include <QWidget>

#include <map>

class DBNavigator : public QWidget, private DataLink {
    Q_OBJECT
public:
    enum Button { First, Prior, Next, Last, Insert, Delete, Edit, Post, Cancel, Refresh };

    explicit DBNavigator(const QList<Button>& buttons, QWidget* parent = nullptr);
    ~DBNavigator() override;

    void setDataSource(DataSource* source) { DataLink::setDataSource(source); }
    QToolButton* button(Button b) const;

    // Asked before Delete; the default asks "Удалить строку?".
    std::function<bool()> confirmDelete;

    void click(Button b);

private:
    void activeChanged() override { updateButtons(); }
    void dataSetChanged() override { updateButtons(); }
    void dataSetScrolled(int) override { updateButtons(); }
    void editingChanged() override { updateButtons(); }
    void updateButtons();

    std::map<Button, QToolButton*> m_buttons;
};
