#pragma once

// Starts the test host that shows the toolkit's boxes.

#include "tests/e2e/driver/driver.h"

#include <string>
#include <vector>

namespace installer::e2e {

inline std::string HostPath() {
    return ProgramFolder() + "toolkit_host.exe";
}

inline constexpr char kTitle[] = "Zandorik Installation";

} // namespace installer::e2e
