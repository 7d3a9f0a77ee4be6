#pragma once

// The package folder on the host, read whole: every file below it with its name
// in Windows-1252, and the names that could not be taken over.

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace installer::check {

struct PackageFile {
    std::string name; // Windows-1252, relative to the package folder, "\" between folders
    std::string bytes;
    std::string hostPath; // UTF-8, relative to the package folder, "/" between folders
};

struct PackageProblem {
    // No Windows-1252 spelling; cannot be read; one name on Windows with another.
    enum class Kind { NoSpelling, Unreadable, CaseClash };
    Kind kind;
    std::string name; // relative, as HostName::shown spells it
};

struct Package {
    std::vector<PackageFile> files;       // ordered by name
    std::vector<PackageProblem> problems; // ordered by name
};

// The package folder itself cannot be read: the check cannot start.
class PackageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

Package ReadPackage(const std::filesystem::path& folder);

} // namespace installer::check
