/*
 * Makes the unbound catalogue tree for both windows: nodes keyed by ID_MODEL, hung under their
 * ID_PARENT from root 0 and captioned by NAME, with the selection colour kept when the focus
 * leaves.
 */
#include "catalog/CatalogTree.h"

#include "catalog/TDBTreeView.h"

#include <QPalette>

TDBTreeView* makeCatalogTree(QWidget* parent, const QString& accessibleName) {
    auto* tree = new TDBTreeView(parent);
    tree->setObjectName("Tree1");
    tree->setAccessibleName(accessibleName);
    tree->setRootID(0);
    tree->setIDField("ID_MODEL");
    tree->setParentIDField("ID_PARENT");
    tree->setDisplayField("NAME");
    // With bmFilter, a row whose ID_PARENT is NULL gets no node, rather than being read as a child
    // of root 0.
    tree->setBuildMethod(bmFilter);
    tree->setMouseTracking(true); // hot tracking
    // The selection keeps its colour when the tree loses the focus.
    QPalette palette = tree->palette();
    for (QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText})
        palette.setColor(QPalette::Inactive, role, palette.color(QPalette::Active, role));
    tree->setPalette(palette);
    tree->setMinimumWidth(200);
    return tree;
}
