#pragma once

// The inside of the in-memory Windows, shared by the system, its registry accessors
// and its shell links.

#include "platform/memory/memory_path.h"
#include "platform/memory/memory_system.h"
#include "platform/memory/text_case.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace installer::platform::memory {

struct FileNode {
    std::string name; // as created
    bool folder = false;
    std::string content;
    bool readOnly = false;       // files only
    bool heldOpen = false;       // by another program, without sharing: files only
    int held = 0;                // files only: holds of ReadHeld alive
    bool sharesDeletion = false; // heldOpen, but renaming and deletion are shared
    bool deletePending = false;  // deleted while held: gone once released
    bool running = false;        // files only: a running program's image
    // Folders only: made with an access list of its own (CreateProtectedFolder).
    bool ownAccess = false;
    std::map<std::string, std::unique_ptr<FileNode>, FoldedLess> children; // by folded name
};

struct RegistryKey {
    std::string name;                                                        // as created
    std::map<std::string, std::unique_ptr<RegistryKey>, FoldedLess> subkeys; // by folded name
    std::map<std::string, std::pair<std::string, RegistryValue>, FoldedLess>
        values; // by folded name
};

// Registry key paths split into names; empty names (doubled or leading
// backslashes) are skipped.
std::vector<std::string> SplitKeyPath(std::string_view path);

struct MemoryState {
    std::string windowsFolder = "C:\\WINDOWS";
    std::string systemFolder = "C:\\WINDOWS\\SYSTEM32";
    std::string programPath = "C:\\Setup\\Install.exe";
    std::string firstArgument;
    Date today{2001, 1, 1};
    MemoryPath current;
    std::map<char, FileNode> drives;

    RegistryKey currentUser;
    RegistryKey localMachine;
    std::set<RegistryRoot> refusedRoots;

    std::string sealPayload;
    bool failShellLinkCreation = false;
    std::set<std::string> failingCopyTargets;  // folded path texts
    std::set<std::string> failingDeletions;    // folded path texts
    std::vector<std::string> restartDeletions; // in the order recorded, as given
    bool refuseRestartDeletions = false;

    std::optional<MemoryPath> Resolve(std::string_view text) const;
    // The node at `path`, or null.
    FileNode* Find(const MemoryPath& path);
    // The file (not folder) that `text` names, or null.
    FileNode* FindFile(std::string_view text);
    // Sets the current folder, which relative paths resolve against.
    void SetCurrent(MemoryPath folder);
    // The folder at `path`, created with the folders above it where missing; null when
    // a file stands in the way or the drive does not exist.
    FileNode* MakeFolders(const MemoryPath& path);

    // The last text FindFile resolved, and what it resolved to: a profile is read
    // one value at a time, each read naming the same file.
    std::string lastFileText;
    std::optional<MemoryPath> lastFilePath;

    RegistryKey& Root(RegistryRoot root) {
        return root == RegistryRoot::CurrentUser ? currentUser : localMachine;
    }
    RegistryKey* FindKey(RegistryRoot root, const std::vector<std::string>& names);
    RegistryKey& MakeKey(RegistryRoot root, const std::vector<std::string>& names);
};

// Shell links are saved as files of the model; this is their content.
std::string EncodeLink(const LinkRecord& link);
std::optional<LinkRecord> DecodeLink(std::string_view content);

std::unique_ptr<Registry> MakeMemoryRegistry(std::shared_ptr<MemoryState> state);
std::unique_ptr<ShellLink> MakeMemoryShellLink(std::shared_ptr<MemoryState> state);

} // namespace installer::platform::memory
