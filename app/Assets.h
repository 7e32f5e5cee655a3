#pragma once

// Registers the program's pictures and icons (assets/assets.qrc, paths ":/assets/...").
// The resources are compiled into a static library, whose registration the linker would drop
// unless it is called for; call this once before the first picture is loaded. Calling it
// again does no harm.
void initAssets();
