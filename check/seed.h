#pragma once

// Lays out the Windows a package is checked on: drives, the Windows and system
// folders, the user's shell folders, and the package's files at the source folder
// with the program among them.

#include "check/options.h"
#include "check/package.h"
#include "platform/memory/memory_system.h"

#include <vector>

namespace installer::check {

// The file name of the program the package carries.
inline constexpr std::string_view kProgramName = "Install.exe";

// Returns the package's names that Windows would not keep apart or cannot hold.
std::vector<PackageProblem> SeedWindows(platform::memory::MemorySystem& memory,
                                        const Package& package, const Options& options);

// The folders above `path` exist, as they do for a folder the user picks; the last
// level is left to the run. Nothing happens for a path the model cannot hold.
void MakeParentFolders(platform::memory::MemorySystem& memory, const std::string& path);

} // namespace installer::check
