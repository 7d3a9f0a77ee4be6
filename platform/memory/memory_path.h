#pragma once

// Paths of the in-memory Windows: a drive letter and the names below its root.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace installer::platform::memory {

struct MemoryPath {
    char drive = 'C'; // upper case
    std::vector<std::string> names;
    // The text ended in a separator: names a folder, never a file.
    bool trailingSeparator = false;

    // "C:\" for a root, otherwise "C:\a\b" without a trailing backslash.
    std::string Text() const;
    // The same path with its last name removed; the root stays the root.
    MemoryPath Parent() const;
    bool IsRoot() const { return names.empty(); }
};

// Resolves `text` as Windows does: absolute ("C:\a"), drive-relative ("\a", against
// the current drive's root), or relative ("a\b", against `current`). Both '\' and
// '/' separate; "." and ".." are applied. Empty texts and network paths give nothing.
std::optional<MemoryPath> ResolvePath(std::string_view text, const MemoryPath& current);

} // namespace installer::platform::memory
