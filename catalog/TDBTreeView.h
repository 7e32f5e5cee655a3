#pragma once

// A tree view over a self-referencing dataset: each record is a node under the node of the
// record its ParentIDField names, records whose parent is RootID form the top level. The
// whole tree is built at once and rebuilt whenever the dataset reports a change; selecting a
// node moves the dataset's cursor to the node's record. The keys Insert, Delete, Space and
// Enter and in-place renaming edit the records.
//
// A hidden tree builds nothing: what the dataset reports meanwhile (its opening, a cursor
// movement, a re-read) is noted, and the tree catches up when it is shown or when code asks
// for its nodes through findNode, selectedNode, FieldDataItems or SyncToRecord.

#include "data/DataSource.h"

#include <QStringList>
#include <QTreeWidget>

#include <functional>
#include <memory>
#include <vector>

class Field;

enum TBuildMethod {
    bmFilter = 0, // each level read through the dataset's filter (its own filter kept)
    bmRaw = 1,    // each level picked from every record by its ParentIDField
};

// What a build captured of one node's record: its ID as text, then the text of each field
// of StoredFieldsList.
struct TFieldDataItem {
    QStringList Values;
};

class TDBTreeView : public QTreeWidget {
    Q_OBJECT
public:
    explicit TDBTreeView(QWidget* parent = nullptr);
    ~TDBTreeView() override;

    // --- properties
    DataSource* dataSource() const;
    void setDataSource(DataSource* source);
    Dataset* dataset() const;
    int RootID() const { return m_rootID; }
    void setRootID(int id);
    const QString& IDField() const { return m_idField; }
    void setIDField(const QString& name);
    const QString& ParentIDField() const { return m_parentIDField; }
    void setParentIDField(const QString& name);
    const QString& DisplayField() const { return m_displayField; }
    void setDisplayField(const QString& name);
    const QStringList& StoredFieldsList() const { return m_storedFields; }
    void setStoredFieldsList(const QStringList& names);
    TBuildMethod BuildMethod() const { return m_buildMethod; }
    void setBuildMethod(TBuildMethod method);
    bool ReadOnly() const { return m_readOnly; }
    void setReadOnly(bool readOnly);

    // While set, the control ignores the dataset's change notifications and a selection
    // change does not move the cursor. Windows that change the bound dataset themselves set
    // it on every tree bound to the same data source and clear it afterwards.
    bool Busy() const { return m_busy; }
    void setBusy(bool busy) { m_busy = busy; }

    // One item per node added by the last build, in build order.
    const std::vector<TFieldDataItem>& FieldDataItems() {
        ensureBuilt();
        return m_fieldDataItems;
    }

    // --- operations
    bool CheckFields();
    void RebuildTree(bool reposition);
    // Makes the build that hiding the tree put off, if any; nothing while a window holds Busy
    // beyond the first build of a tree bound while hidden.
    void ensureBuilt();
    void SyncToRecord();
    QTreeWidgetItem* InsertNode(QTreeWidgetItem* parentNode);
    void DeleteNode(QTreeWidgetItem* node);
    void EditNode(QTreeWidgetItem* node);

    // The ID of the record a node shows, and the first node (depth first, in display order)
    // showing a record.
    static int nodeID(const QTreeWidgetItem* node);
    QTreeWidgetItem* findNode(int id);
    QTreeWidgetItem* selectedNode() {
        ensureBuilt();
        return currentItem();
    }

    // --- events
    std::function<void(TDBTreeView* sender, bool& allow)> OnEditingNode;
    std::function<void(TDBTreeView* sender, QString& newCaption, bool& allow)> OnInsertingNode;
    std::function<void(TDBTreeView* sender, bool& allow)> OnDeletingNode;
    std::function<void(TDBTreeView* sender)> OnEditNode;
    std::function<void(TDBTreeView* sender)> OnRebuildTree;
    // The selected node changed and the control is not Busy.
    std::function<void(TDBTreeView* sender, QTreeWidgetItem* node)> OnChange;
    // A node's label was edited in place; the handler may change the text.
    std::function<void(TDBTreeView* sender, QTreeWidgetItem* node, QString& text)> OnEdited;

    static const QString NewItemCaption;
    static const QString SyncErrorText;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    class TTreeDataLink;
    class LabelDelegate;
    friend class TTreeDataLink;
    friend class LabelDelegate;

    bool rebuild(bool reposition);
    void buildIfNeverBuilt();
    QTreeWidgetItem* nodeWithID(int id) const;
    void linkActiveChanged();
    void linkDataChanged();
    void selectionChanged(QTreeWidgetItem* node);
    void labelEdited(QTreeWidgetItem* node, QString text);
    bool renameRecord(QTreeWidgetItem* node, const QString& text);
    bool DeleteSubtree(QTreeWidgetItem* node, QString& firstError);
    void buildLevels(Field* idField, Field* parentField, Field* displayField);
    QTreeWidgetItem* newNode(const QString& caption, int id) const;
    void warn(const QString& text) const;
    bool windowTakesEnter() const;
    bool isIDFieldGenerated(const Field* idField) const;

    std::unique_ptr<TTreeDataLink> m_link;
    int m_rootID = 0;
    QString m_idField;
    QString m_parentIDField;
    QString m_displayField;
    QStringList m_storedFields;
    TBuildMethod m_buildMethod = bmFilter;
    bool m_readOnly = false;
    bool m_busy = false;
    // The dataset opened while the control was hidden: the build without Reposition that the
    // opening calls for is still to be made.
    bool m_firstBuildDue = false;
    // Changes arrived while the control was hidden; it rebuilds with Reposition when shown.
    bool m_stale = false;
    std::vector<TFieldDataItem> m_fieldDataItems;
};
