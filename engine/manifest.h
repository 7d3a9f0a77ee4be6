#pragma once

// The manifest "Install.ini": its product section and its two lists. The file is read
// once, through the handle that then holds it, and every value is looked up in those
// bytes with the profile reader's rules: what was read (and, for a sealed program,
// checked) is what every walk sees, whatever the file's name comes to point at later.

#include "common/function_ref.h"
#include "engine/folders.h"
#include "platform/system.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace installer::engine {

// A profile file the program reads values from. Unbound, or bound to a file that
// could not be read, it has no bytes and every value is its default.
class ManifestFile {
public:
    explicit ManifestFile(platform::System& system) : system_(system) {}

    void Bind(std::string path) {
        path_ = std::move(path);
        Drop();
    }
    void Unbind() {
        path_.reset();
        Drop();
    }
    const std::optional<std::string>& Path() const { return path_; }

    // Reads the bound file's bytes and keeps it held, so that nobody changes or
    // deletes it while the program relies on it. Nothing when unbound.
    void Load();
    // Whether the bound file was read (and is held); false for a missing one.
    bool Held() const { return hold_ != nullptr; }
    const std::string& Bytes() const { return bytes_; }
    // Lets go of the file, keeping its bytes: for the run that deletes it.
    void Release() { hold_.reset(); }
    // From now on every value is its default: the bytes are not the sealed ones and
    // nothing of them may be shown (the checks still find them refused).
    void Distrust() { distrusted_ = true; }

    std::string Read(std::string_view section, std::string_view key,
                     std::string_view fallback = {}) const;

    // Called (with `context` and this manifest) with each section and key looked up:
    // the check tool's account of what the program reads.
    using ReadWatch = void (*)(void* context, const ManifestFile& manifest,
                               std::string_view section, std::string_view key);
    void WatchReads(ReadWatch watch, void* context) {
        watch_ = watch;
        watchContext_ = context;
    }

private:
    void Drop() {
        bytes_.clear();
        hold_.reset();
        distrusted_ = false;
    }

    platform::System& system_;
    std::optional<std::string> path_;
    std::string bytes_;
    std::unique_ptr<platform::FileHold> hold_;
    bool distrusted_ = false;
    ReadWatch watch_ = nullptr;
    void* watchContext_ = nullptr;
};

struct ProductInfo {
    std::string name;
    std::string version;
    std::string copyright;
    std::string path;
    std::string licence;
};

ProductInfo ReadProductInfo(const ManifestFile& manifest);
// The version alone, for a reader that needs nothing else.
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
               FunctionRef<void(const FileEntry&)> visit);
void WalkShortcuts(const ManifestFile& manifest, const Folders& folders,
                   FunctionRef<void(const ShortcutEntry&)> visit);

// The entries WalkFiles visits, in its order: for a run that needs the list more
// than once.
std::vector<FileEntry> ReadFileList(const ManifestFile& manifest, const Folders& folders);

} // namespace installer::engine
