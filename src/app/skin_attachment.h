// The skin engine for the Qt windows: its look becomes the application's
// style sheet.
#pragma once

#include "frontend/skin_attachment.h"

namespace ganvor::app {

// The engine mapped with the host routine that hands Qt the style sheet.
MemoryLibrary loadSkinEngine();

using frontend::attachSkin;

}  // namespace ganvor::app
