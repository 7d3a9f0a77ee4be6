#pragma once

#include "platform/system.h"

#include <string_view>

namespace installer::engine {

// Writes one shortcut file through the shell's shortcut object: the started
// program opens minimised, in `workingFolder`. An existing file is replaced. When
// the object cannot be created the platform's error propagates; a shortcut that
// cannot be saved fails silently.
void MakeShellLink(platform::System& system, std::string_view target, std::string_view arguments,
                   std::string_view workingFolder, std::string_view linkFile);

} // namespace installer::engine
