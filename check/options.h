#pragma once

// The command line of the check.

#include "engine/install_run.h"
#include "platform/system.h"

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace installer::check {

// The Windows the package is checked against. Paths are Windows-1252.
struct Options {
    std::string packageFolder = "."; // host path, UTF-8
    std::string sourceFolder = "C:\\Setup\\";
    std::string windowsFolder = "C:\\WINDOWS";
    std::string systemFolder = "C:\\WINDOWS\\system32";
    // The user's shell folder values, as the registry holds them.
    std::string desktop = "C:\\Users\\Benutzer\\Desktop";
    std::string programs =
        "C:\\Users\\Benutzer\\AppData\\Roaming\\Microsoft\\Windows\\Start Menu\\Programs";
    std::string appData = "C:\\Users\\Benutzer\\AppData\\Roaming";
    std::optional<std::string> installPath;      // the manifest's default path when left out
    std::optional<std::string> uninstallProgram; // the installed program when left out
    bool overwrite = true;
    std::optional<platform::Date> date; // of the installation; today when left out
    // As the main window starts.
    engine::ShortcutOptions shortcuts{.startMenu = true, .desktop = true, .quickLaunch = false};
    bool json = false;
    bool help = false;
    // Instead of the dry run: what a seal covers, or whether the seal still holds.
    bool listFiles = false;
    bool verify = false;
};

class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// `arguments` without the program name, UTF-8. Raises UsageError for a wrong one.
Options ParseOptions(const std::vector<std::string>& arguments);

extern const char* const kUsage;

} // namespace installer::check
