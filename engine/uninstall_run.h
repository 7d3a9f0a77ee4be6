#pragma once

#include "engine/prompts.h"
#include "engine/state.h"

namespace installer::engine {

// The uninstallation: deletes the entry first, reads both of the manifest's lists
// whole, then deletes what they name, the start-menu folder, the manifest copy and
// the installation folder, each failure with its own box. Folders go only when empty, one level;
// nothing the manifest does not name is deleted. Returns true when the main window is to close.
bool RunUninstall(State& state, Prompts& prompts);

} // namespace installer::engine
