#pragma once

// Texts that come from the host: its file names and its command line.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace installer::check {

struct HostName {
    std::optional<std::string> cp1252; // nothing when the name has no Windows-1252 spelling
    // The name in Windows-1252 where it can be spelt so, with each character that
    // cannot be written as \u{XXXX} and each byte that is no UTF-8 as \xNN.
    std::string shown;
};

HostName NameOf(const std::filesystem::path& name);

// The program's arguments (without the program name) as UTF-8. On Windows they are
// taken from the wide command line, so that no name is lost to the ANSI code page.
std::vector<std::string> HostArguments(int argc, char** argv);

// A host path from a UTF-8 argument.
std::filesystem::path HostPath(std::string_view utf8);

} // namespace installer::check
