#pragma once

// What the catalogue window and the model selection share: their tree over MODELS and the
// kinds of catalogue entries.

#include <QString>

class QWidget;
class TDBTreeView;

// MODELS.LEVELS: the kind of an entry.
enum CatalogLevel { SectionLevel = 0, SubsectionLevel = 1, ModelLevel = 2 };

// The price of a model as both windows show it.
inline const QString PriceFormat = QStringLiteral(",0.00;(,0.00)");

// Tree1 of either window, not yet bound: RootID 0, IDField "ID_MODEL", ParentIDField
// "ID_PARENT", DisplayField "NAME", bmFilter; the selection stays visible without the focus,
// hot tracking. accessibleName says what the tree is for.
TDBTreeView* makeCatalogTree(QWidget* parent, const QString& accessibleName);
