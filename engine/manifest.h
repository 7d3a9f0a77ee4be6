#pragma once

// The manifest "Install.ini": its product section and its two lists. Every value
// is read from the file when it is asked for; nothing is cached, so each walk sees
// the file as it is at that moment.

#include "engine/folders.h"
#include "platform/system.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace installer::engine {

// A profile file the program reads values from. Unbound, it reads no file at all
// and every value is its default.
class ManifestFile {
public:
    explicit ManifestFile(platform::System& system) : system_(system) {}

    void Bind(std::string path) { path_ = std::move(path); }
    void Unbind() { path_.reset(); }
    const std::optional<std::string>& Path() const { return path_; }

    std::string Read(std::string_view section, std::string_view key,
                     std::string_view fallback = {}) const;

private:
    platform::System& system_;
    std::optional<std::string> path_;
};

struct ProductInfo {
    std::string name;
    std::string version;
    std::string copyright;
    std::string path;
    std::string licence;
};

ProductInfo ReadProductInfo(const ManifestFile& manifest);
// The version alone, for a reader that needs nothing else: each value read is a
// lookup in the file.
std::string ReadProductVersion(const ManifestFile& manifest);

// The two optional keys of the product section that only the uninstall entry uses:
// the icon's file, relative to the installation folder, and the publisher. Empty
// when the manifest does not give them.
struct IconAndPublisher {
    std::string icon;
    std::string publisher;
};

IconAndPublisher ReadIconAndPublisher(const ManifestFile& manifest);

struct FileEntry {
    std::string name;        // as written
    std::string folderToken; // lowered
    std::string folder;      // resolved

    bool operator==(const FileEntry&) const = default;
};

struct ShortcutEntry {
    std::string targetName;    // as written
    std::string shortcutName;  // as written
    std::string targetToken;   // lowered
    std::string locationToken; // lowered
    std::string targetFolder;  // resolved
    std::string linkPath;      // resolved

    bool operator==(const ShortcutEntry&) const = default;
};

// Both walks go through the letters a to z and end at the first entry whose file
// name (or target file name) is empty, after all keys of that entry have been
// read. Tokens resolve against `folders` as they are when the entry is visited.
void WalkFiles(const ManifestFile& manifest, const Folders& folders,
               const std::function<void(const FileEntry&)>& visit);
void WalkShortcuts(const ManifestFile& manifest, const Folders& folders,
                   const std::function<void(const ShortcutEntry&)>& visit);

// The entries WalkFiles visits, in its order: for a run that needs the list more
// than once. Every value read is a trip through the profile reader, which opens the
// file each time; a list read once costs half of one read twice.
std::vector<FileEntry> ReadFileList(const ManifestFile& manifest, const Folders& folders);

} // namespace installer::engine
