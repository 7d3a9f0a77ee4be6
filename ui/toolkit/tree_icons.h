#pragma once

// The folder tree's icons at the small-icon size of the window's DPI. The system's
// image list is made for the system's DPI; on a monitor of another scale the tree
// shows the shell's list of that size where the shell has one (every shell list has
// the system list's indices), or else a list of its own at that size and with those
// indices, each icon drawn at that size from the next larger shell list.

#include "platform/win32/com.h"
#include "platform/win32/library.h"

#include <windows.h>
#include <commctrl.h>
#include <shellapi.h>

#include <memory>
#include <type_traits>

namespace installer::ui {

class TreeIcons {
public:
    // `system` is the shell's system image list (shared, never destroyed), made for
    // `systemDpi`. Both libraries stay loaded while the object lives.
    TreeIcons(const platform::win32::Library& shell32, const platform::win32::Library& comctl32,
              HIMAGELIST system, int systemDpi);
    // Takes a list of its own back from the tree before destroying it.
    ~TreeIcons();
    TreeIcons(const TreeIcons&) = delete;
    TreeIcons& operator=(const TreeIcons&) = delete;

    // Gives `tree` the icons for `dpi`: at the system's DPI exactly the system list.
    void ShowIn(HWND tree, int dpi);
    // The tree shows the icon at `index` of the system list, which may be new to it
    // since ShowIn: a list of our own gets it drawn.
    void Use(int index);

private:
    struct Destroy {
        decltype(&::ImageList_Destroy) destroy;
        void operator()(HIMAGELIST list) const { destroy(list); }
    };
    using OwnList = std::unique_ptr<std::remove_pointer_t<HIMAGELIST>, Destroy>;

    // The shell's list `kind` (SHIL_), or null where the shell has none.
    HIMAGELIST ShellList(int kind);
    // Draws the icons `own` lacks below `count`.
    void Draw(HIMAGELIST own, int count) const;

    decltype(&::SHGetImageList) getImageList_;
    decltype(&::ImageList_Create) create_;
    decltype(&::ImageList_GetIconSize) getIconSize_;
    decltype(&::ImageList_GetImageCount) getImageCount_;
    decltype(&::ImageList_SetImageCount) setImageCount_;
    decltype(&::ImageList_GetIcon) getIcon_;
    decltype(&::ImageList_ReplaceIcon) replaceIcon_;
    Destroy destroy_;

    HIMAGELIST system_;
    int systemDpi_;
    platform::win32::ComPtr<IUnknown> shellLists_[3]; // SHIL_LARGE, SHIL_SMALL, SHIL_EXTRALARGE
    HWND tree_ = nullptr;
    OwnList own_;                 // the list shown, when it is our own
    HIMAGELIST source_ = nullptr; // where its icons are drawn from
};

} // namespace installer::ui
