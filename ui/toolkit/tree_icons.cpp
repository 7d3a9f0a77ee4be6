#include "ui/toolkit/tree_icons.h"

#include "platform/win32/unique_handle.h"
#include "ui/toolkit/dpi.h"

namespace installer::ui {

namespace {

// The shell's lists from the smallest up (16, 32 and 48 pixels at 96 DPI).
constexpr int kShellLists[] = {SHIL_SMALL, SHIL_LARGE, SHIL_EXTRALARGE};

// IID_IImageList: the shell hands its lists out as this interface, which is also
// the list's handle.
constexpr GUID kImageListInterface = {
    0x46eb5926, 0x582e, 0x4017, {0x9f, 0xdf, 0xe8, 0x99, 0x8d, 0xaa, 0x09, 0x50}};

} // namespace

TreeIcons::TreeIcons(const platform::win32::Library& shell32,
                     const platform::win32::Library& comctl32, HIMAGELIST system, int systemDpi)
    : getImageList_(shell32.Get<decltype(&::SHGetImageList)>("SHGetImageList")),
      create_(comctl32.Get<decltype(&::ImageList_Create)>("ImageList_Create")),
      getIconSize_(comctl32.Get<decltype(&::ImageList_GetIconSize)>("ImageList_GetIconSize")),
      getImageCount_(comctl32.Get<decltype(&::ImageList_GetImageCount)>("ImageList_GetImageCount")),
      setImageCount_(comctl32.Get<decltype(&::ImageList_SetImageCount)>("ImageList_SetImageCount")),
      getIcon_(comctl32.Get<decltype(&::ImageList_GetIcon)>("ImageList_GetIcon")),
      replaceIcon_(comctl32.Get<decltype(&::ImageList_ReplaceIcon)>("ImageList_ReplaceIcon")),
      destroy_{comctl32.Get<decltype(&::ImageList_Destroy)>("ImageList_Destroy")}, system_(system),
      systemDpi_(systemDpi), own_(nullptr, destroy_) {}

TreeIcons::~TreeIcons() {
    // The tree window outlives its wrapper until the form destroys it.
    if (own_ && IsWindow(tree_)) {
        TreeView_SetImageList(tree_, nullptr, TVSIL_NORMAL);
    }
}

HIMAGELIST TreeIcons::ShellList(int kind) {
    auto& list = shellLists_[kind];
    if (!list) {
        void* got = nullptr;
        if (FAILED(getImageList_(kind, kImageListInterface, &got)) || got == nullptr) {
            return nullptr;
        }
        *list.put_void() = got;
    }
    return reinterpret_cast<HIMAGELIST>(list.get());
}

void TreeIcons::ShowIn(HWND tree, int dpi) {
    tree_ = tree;
    HIMAGELIST shown = system_;
    OwnList own(nullptr, destroy_);
    if (dpi != systemDpi_) {
        const int size = SmallIconSize(dpi);
        // The shell's list of the size, or else the smallest larger one to draw from
        // (shrinking loses less than enlarging, which blows the pixels up), or the
        // largest.
        HIMAGELIST source = nullptr;
        int sourceSize = 0;
        for (const int kind : kShellLists) {
            const HIMAGELIST list = ShellList(kind);
            int cx = 0;
            int cy = 0;
            if (list == nullptr || !getIconSize_(list, &cx, &cy)) {
                continue;
            }
            source = list;
            sourceSize = cx;
            if (cx >= size) {
                break;
            }
        }
        if (source != nullptr && sourceSize == size) {
            shown = source;
        } else if (source != nullptr) {
            own.reset(create_(size, size, ILC_COLOR32 | ILC_MASK, 0, 4));
            source_ = source;
            if (own) {
                Draw(own.get(), getImageCount_(system_));
                shown = own.get();
            }
        }
    }
    TreeView_SetImageList(tree, shown, TVSIL_NORMAL);
    // The list shown before goes only now that the tree no longer draws with it.
    own_ = std::move(own);
}

void TreeIcons::Use(int index) {
    if (own_ && index >= getImageCount_(own_.get())) {
        Draw(own_.get(), index + 1);
    }
}

void TreeIcons::Draw(HIMAGELIST own, int count) const {
    // Our list has the system list's indices: it holds every icon up to `count`, as
    // the system list does. Replacing draws an icon at the list's size.
    const int from = getImageCount_(own);
    if (!setImageCount_(own, count)) {
        return;
    }
    for (int index = from; index < count; ++index) {
        platform::win32::UniqueIcon icon(getIcon_(source_, index, ILD_TRANSPARENT));
        if (!icon) {
            // Where the larger list lacks it, the system list's is drawn at our size.
            icon.reset(getIcon_(system_, index, ILD_TRANSPARENT));
        }
        if (icon) {
            replaceIcon_(own, index, icon.get());
        }
    }
}

} // namespace installer::ui
