#pragma once

// Starts the test host that shows the folder chooser and the boxes.

#include "tests/e2e/driver/driver.h"

#include <string>
#include <vector>

namespace installer::e2e {

inline std::string HostPath() {
    return ProgramFolder() + "folder_host.exe";
}

inline constexpr char kTitle[] = "Zandorik Installation";

} // namespace installer::e2e
