#pragma once

// The traps a package maker should hear about before the package ships, each
// with the manifest key it concerns and one line of advice.

#include "check/dry_run.h"

#include <vector>

namespace installer::check {

std::vector<Finding> FindProblems(DryRun& run, const Package& package);

// How a text file is encoded when it is not plain Windows-1252: "UTF-16",
// "UTF-8 with a byte order mark" or "UTF-8"; empty otherwise.
std::string ForeignEncoding(std::string_view bytes);

} // namespace installer::check
