#pragma once

#include "platform/system.h"

namespace installer::engine {

enum class RunMode { Install, Uninstall };

// Read from the first command-line argument every time it is asked: the mode is
// never stored. Only the first argument counts, and only A to Z are lowered.
RunMode ReadRunMode(platform::System& system);

inline bool IsUninstallMode(platform::System& system) {
    return ReadRunMode(system) == RunMode::Uninstall;
}

} // namespace installer::engine
