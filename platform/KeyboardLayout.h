#pragma once

#include <QString>

// Loads and activates a keyboard layout by its identifier ("00000419" is Russian). The desktop
// keeps the layout per user on this platform, so the call has nothing to do.
void loadKeyboardLayout(const QString& id);
