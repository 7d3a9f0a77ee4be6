#pragma once

// The folder tree's data without any window: the computer at the top, the drives
// below it, and folders listed only when their entry is expanded. It also keeps the
// tree's selected path, which follows its own rules (see SelectedPath).

#include "platform/system.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace installer::ui {

// Folder names compared as Windows compares them: without regard to case, for the
// Windows-1252 letters too.
bool SameFolderName(std::string_view a, std::string_view b);
// How the tree orders two names: below, equal to or above zero. The tree on Windows
// asks the system, so that names sort as elsewhere on the user's machine.
using NameOrder = int (*)(std::string_view, std::string_view);
// The order where the system is not asked: without regard to case or accents, so
// that "\xC4pfel" sorts with "Apfel", not after "Zebra" (Windows-1252).
int PlainNameOrder(std::string_view a, std::string_view b);
// `folder` and `name` joined with exactly one backslash: none is added when `folder`
// already ends in one.
std::string JoinPath(std::string_view folder, std::string_view name);
// The components of a path, drive first ("C:\a\\b\" -> "C:", "a", "b"); empty
// components from doubled or trailing backslashes are dropped.
std::vector<std::string> SplitPath(std::string_view path);

class FolderModel {
public:
    enum class Kind { Computer, Drive, Folder };

    struct Entry {
        Kind kind = Kind::Folder;
        std::string text; // what the tree shows: "Drives", "C:", a folder's name
        std::string path; // "" for the computer, "C:\" for a drive, "C:\a\b" below
        Entry* parent = nullptr;
        std::vector<std::unique_ptr<Entry>> children;
        bool listed = false; // children have been read from the system
        // What a view showing the entry keeps for it (the tree: its item), null until
        // it is shown.
        void* shownAs = nullptr;
    };

    // Entries are sorted by `order`; names it finds equal are ordered by their bytes,
    // so that the order is total.
    FolderModel(platform::System& system, std::string initialSelectedPath,
                NameOrder order = PlainNameOrder);

    // Starts over from the drives: only the top entry, nothing listed below it.
    void Reload();
    Entry& Top() { return *top_; }

    // Reads the entry's children from the system the first time it is expanded;
    // later calls keep what was read (a reload reads again).
    void List(Entry& entry);

    // The path a click or Enter on `entry` selects: "Drives" for the top entry, a
    // drive's root as "C:\", any other folder without a trailing backslash.
    static std::string ClickedPath(const Entry& entry);

    // What the chooser hands on. It changes only through Choose and OpenAt; until
    // then it holds the initial value given at construction.
    const std::string& SelectedPath() const { return selectedPath_; }
    void Choose(const Entry& entry) { selectedPath_ = ClickedPath(entry); }

    // Walks from the top entry along `path`, matching each component without regard
    // to case and listing only the entries on the way. Returns the entries walked,
    // top first; unless it is the top entry, the last one is the one to select and
    // expand, and SelectedPath becomes its path ending in a backslash. Returns
    // nothing, and changes nothing,
    // for an empty or one-character path or one that is not an existing folder; the
    // walk stops silently at the first component not found.
    std::vector<Entry*> OpenAt(std::string_view path);

private:
    platform::System& system_;
    NameOrder order_;
    std::unique_ptr<Entry> top_;
    std::string selectedPath_;
};

} // namespace installer::ui
