/*
 * The identifier is accepted and ignored, and no layout is loaded.
 */
#include "platform/KeyboardLayout.h"

void loadKeyboardLayout(const QString& id) {
    Q_UNUSED(id);
}
