#pragma once

#include <string>

namespace installer::engine {

// The seven folder values. Each ends in a backslash once start-up has set it, so
// that every path is a plain concatenation of a folder value and a name.
// `InstallDir` stays empty until a run sets it.
struct Folders {
    std::string WinDir;
    std::string SysDir;
    std::string DesktopDir;
    std::string StartMenuDir;
    std::string QuickLaunchDir;
    std::string InstallDir;
    std::string SourceDir;
};

} // namespace installer::engine
