#include "engine/shortcut_boxes.h"

#include <string_view>

namespace installer::engine {

namespace {

// Everything up to and including the last backslash or colon.
std::string_view FolderPart(std::string_view path) {
    const auto end = path.find_last_of("\\:");
    return end == std::string_view::npos ? std::string_view() : path.substr(0, end + 1);
}

} // namespace

ShortcutOptions BoxesGoverning(const Folders& folders, const ShortcutEntry& entry) {
    const std::string_view folder = FolderPart(entry.linkPath);
    return ShortcutOptions{
        .startMenu = folder == folders.StartMenuDir,
        .desktop = folder == folders.DesktopDir,
        .quickLaunch = folder == folders.QuickLaunchDir,
    };
}

bool IsWanted(const Folders& folders, const ShortcutOptions& options, const ShortcutEntry& entry) {
    const ShortcutOptions governing = BoxesGoverning(folders, entry);
    return !((governing.startMenu && !options.startMenu) ||
             (governing.desktop && !options.desktop) ||
             (governing.quickLaunch && !options.quickLaunch));
}

} // namespace installer::engine
