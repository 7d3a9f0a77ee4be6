#pragma once

// What the install put on the machine and the uninstall left there, and why.

#include "check/dry_run.h"

#include <string>
#include <string_view>
#include <vector>

namespace installer::check {

// In the order the install made them.
std::vector<Kept> Leftovers(DryRun& run);

// A path as Windows compares it: resolved, without a trailing backslash, case folded.
std::string SamePath(std::string_view path);

} // namespace installer::check
