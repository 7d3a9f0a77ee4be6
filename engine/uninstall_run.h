#pragma once

#include "engine/prompts.h"
#include "engine/state.h"

namespace installer::engine {

// The uninstallation: deletes the entry first, reads both of the manifest's lists
// whole, then deletes what they name, the start-menu folder, the manifest copy, the
// subfolders the file entries name and the installation folder, each failed file
// deletion with its own box. The installation folder's files in use, and the running
// program's own file when it runs from there (listed or not), are deleted at the next
// restart under names of their own, and so are the folders they alone keep; a file in
// use elsewhere stays. The folder box appears only when something else is left in the
// installation folder; nothing else the manifest does not name is deleted. Returns
// true when the main window is to close.
bool RunUninstall(State& state, Prompts& prompts);

} // namespace installer::engine
