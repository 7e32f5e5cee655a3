/*
 * Registers the compiled-in resource bundle named assets with Qt's resource system.
 */
#include "app/Assets.h"

#include <QtGlobal>

void initAssets() {
    Q_INIT_RESOURCE(assets);
}
