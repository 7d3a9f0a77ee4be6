#pragma once

// The two rules that turn a manifest's tokens into folders. Tokens are lowered
// (A to Z only) before they are compared; names keep their case, and nothing adds
// a separator between a folder value and what follows it.

#include "engine/folders.h"

#include <string>
#include <string_view>

namespace installer::engine {

// Whether the text is one of the six tokens (compared as the rules compare it).
bool IsFolderToken(std::string_view token);

// One of the six tokens gives its folder value; any other text names a folder
// below `InstallDir` and is appended in lower case (empty gives `InstallDir`).
std::string ResolveFolderToken(const Folders& folders, std::string_view token);

// One of the six tokens selects its folder value, any other text `InstallDir`
// (the text itself is not used); then the shortcut name and ".lnk" follow.
std::string ResolveLinkPath(const Folders& folders, std::string_view locationToken,
                            std::string_view shortcutName);

} // namespace installer::engine
