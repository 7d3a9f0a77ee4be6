#pragma once

#include "engine/prompts.h"
#include "engine/state.h"

#include <string>
#include <string_view>

namespace installer::engine {

// The three shortcut options, starting as the main window shows them: a caller that
// leaves one out must not get shortcuts the user was never offered.
struct ShortcutOptions {
    bool startMenu = true;
    bool desktop = true;
    bool quickLaunch = false;
};

// The path box's text as the installation folder: with a trailing backslash added
// when it has none (an empty text becomes the root of the current drive). The main
// window shows the box so before the run starts.
std::string WithTrailingBackslash(std::string pathText);

// The installation into `installDir`, the path box's text as WithTrailingBackslash
// gives it. Returns true when the main window is to close. A raised Error (a
// refused registry write, a shortcut object that cannot be created) stops the run
// where it is; what was done stays, and the run can be started again.
bool RunInstall(State& state, Prompts& prompts, std::string_view installDir,
                const ShortcutOptions& options);

} // namespace installer::engine
