#pragma once

// The report for people (text, a section per step, findings last, one summary
// line) and for tools (one JSON document of the same content). Both are UTF-8.

#include "check/report.h"

#include <string>

namespace installer::check {

std::string TextReport(const Report& report);
std::string JsonReport(const Report& report);

// "2 findings", "no findings": the last line of the text.
std::string Summary(const Report& report);

} // namespace installer::check
