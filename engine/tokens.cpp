#include "engine/tokens.h"

#include "common/texts.h"
#include "engine/ascii.h"

namespace installer::engine {

namespace {

// The folder value a lowered token stands for, or null for any other text.
const std::string* FolderOfToken(const Folders& folders, std::string_view lowered) {
    if (lowered == texts::kTokenWinDir) {
        return &folders.WinDir;
    }
    if (lowered == texts::kTokenSysDir) {
        return &folders.SysDir;
    }
    if (lowered == texts::kTokenDesktop) {
        return &folders.DesktopDir;
    }
    if (lowered == texts::kTokenStartMenu) {
        return &folders.StartMenuDir;
    }
    if (lowered == texts::kTokenQuickLaunch) {
        return &folders.QuickLaunchDir;
    }
    if (lowered == texts::kTokenInstallDir) {
        return &folders.InstallDir;
    }
    return nullptr;
}

} // namespace

bool IsFolderToken(std::string_view token) {
    // Any folder set will do: only whether the token has one is asked.
    return FolderOfToken(Folders{}, LowerAscii(token)) != nullptr;
}

std::string ResolveFolderToken(const Folders& folders, std::string_view token) {
    const std::string lowered = LowerAscii(token);
    if (const std::string* folder = FolderOfToken(folders, lowered)) {
        return *folder;
    }
    return folders.InstallDir + lowered;
}

std::string ResolveLinkPath(const Folders& folders, std::string_view locationToken,
                            std::string_view shortcutName) {
    const std::string* folder = FolderOfToken(folders, LowerAscii(locationToken));
    std::string path = folder ? *folder : folders.InstallDir;
    path += shortcutName;
    path += texts::kLinkExtension;
    return path;
}

} // namespace installer::engine
