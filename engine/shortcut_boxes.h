#pragma once

#include "engine/folders.h"
#include "engine/install_run.h"
#include "engine/manifest.h"

namespace installer::engine {

// The options whose box decides about a shortcut: each one whose folder is the
// folder part of the link path (everything up to its last backslash or colon),
// compared exactly. The options compare folder texts, not tokens: a shortcut obeys
// a box whenever its folder is that box's folder, whatever token put it there.
ShortcutOptions BoxesGoverning(const Folders& folders, const ShortcutEntry& entry);

// A shortcut is written unless one of the boxes governing it is unchecked.
bool IsWanted(const Folders& folders, const ShortcutOptions& options, const ShortcutEntry& entry);

} // namespace installer::engine
