#include "engine/links.h"

namespace installer::engine {

namespace {

// SW_SHOWMINIMIZED: the program a shortcut starts opens minimised.
constexpr int kShowMinimized = 2;

} // namespace

void MakeShellLink(platform::System& system, std::string_view target, std::string_view arguments,
                   std::string_view workingFolder, std::string_view linkFile) {
    const std::unique_ptr<platform::ShellLink> link = system.CreateShellLink();
    link->SetPath(target);
    link->SetArguments(arguments);
    link->SetShowCommand(kShowMinimized);
    link->SetWorkingDirectory(workingFolder);
    link->Save(linkFile);
}

} // namespace installer::engine
