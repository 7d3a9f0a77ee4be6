#pragma once

#include "engine/state.h"

#include <string>

namespace installer::engine {

// What the main window shows once start-up has run.
struct MainWindowTexts {
    std::string productLine; // "Name (Version)"
    std::string copyrightLine;
    std::string path; // the path box's first text
};

// The main window's creation: fills the folder values (all but `InstallDir`),
// creates the settings accessor, reads the manifest for the run mode once and holds
// it, and returns the texts of its product section (for a sealed program only when
// the manifest is the sealed one, the defaults otherwise).
MainWindowTexts StartUp(State& state);

} // namespace installer::engine
