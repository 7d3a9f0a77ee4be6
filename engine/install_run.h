#pragma once

#include "engine/prompts.h"
#include "engine/state.h"

#include <string>

namespace installer::engine {

// The three shortcut options, starting as the main window shows them: a caller that
// leaves one out must not get shortcuts the user was never offered.
struct ShortcutOptions {
    bool startMenu = true;
    bool desktop = true;
    bool quickLaunch = false;
};

// The installation. `pathText` is the path box's text: it gets its trailing
// backslash before anything else happens, so the caller can put it back into the
// box whether the run returns or raises. Returns true when the main window is to
// close. A raised Error (a refused registry write, a shortcut object that cannot
// be created) stops the run where it is; what was done stays, and the run can be
// started again.
bool RunInstall(State& state, Prompts& prompts, std::string& pathText,
                const ShortcutOptions& options);

} // namespace installer::engine
