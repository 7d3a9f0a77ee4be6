#pragma once

// The folder tree: the computer, its drives and their folders, with the system's
// icons. It shows a FolderModel; a folder's children are read when its entry is
// expanded, never ahead. SelectedPath follows the model's rules: a left click on an
// entry's icon or name, or Enter, selects that entry's path; moving the highlight
// with the arrow keys does not.

#include "platform/system.h"
#include "ui/toolkit/control.h"
#include "ui/toolkit/folder_model.h"

#include <commctrl.h>

#include <memory>
#include <string>
#include <string_view>

namespace installer::ui {

class TreeIcons;

class FolderTree : public Control {
public:
    FolderTree(platform::System& system, std::string initialSelectedPath);
    ~FolderTree() override; // where Shell and TreeIcons are complete

    // Makes no window when the common controls or the shell cannot be loaded (the
    // error box says so the first time that is found out): Handle() then stays null.
    void Create(const ControlArgs& args);

    const std::string& SelectedPath() const { return model_.SelectedPath(); }
    // Collapses the tree and expands it along `path`; see FolderModel::OpenAt.
    void OpenPath(std::string_view path);
    // Rebuilds the tree from the drives: only the top entry, nothing highlighted.
    void Reload();

    LRESULT OnNotify(NMHDR& header) override;
    void Rescale(int dpi) override;
    LONG AccessibleRole(LONG) const override { return ROLE_SYSTEM_OUTLINE; }

private:
    using Entry = FolderModel::Entry;
    struct Shell;

    bool OnWindowMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

    HTREEITEM Insert(HTREEITEM parent, Entry& entry);
    // Puts the entry's children into the tree, reading them first if needed.
    void ShowChildren(Entry& entry);
    void Expand(Entry& entry);
    // Collapses every entry below and including `entry` whose children were read.
    void CollapseAll(const Entry& entry);
    Entry* EntryOf(HTREEITEM item) const;
    // The entry's item, kept in the entry itself: a map beside the model cost the
    // program kilobytes of hash-table code.
    static HTREEITEM ItemOf(const Entry& entry) { return static_cast<HTREEITEM>(entry.shownAs); }
    int IconOf(const Entry& entry, bool open);

    FolderModel model_;
    std::unique_ptr<Shell> shell_;
    std::unique_ptr<TreeIcons> icons_;
    int folderIcon_ = 0;
    int openFolderIcon_ = 0;
    int computerIcon_ = 0;
};

} // namespace installer::ui
