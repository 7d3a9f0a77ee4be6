#include "ui/toolkit/folder_tree.h"

#include "ui/toolkit/application.h"
#include "ui/toolkit/dpi.h"
#include "ui/toolkit/tree_icons.h"

#include <shellapi.h>
#include <shlobj.h>

namespace installer::ui {

namespace {

constexpr int kIndent = 19;

} // namespace

// The shell's functions the tree takes its icons with. The shell is loaded when the
// first tree is made: the program's way to its licence window shows none.
struct FolderTree::Shell {
    decltype(&::SHGetFileInfoA) getFileInfo;
    decltype(&::SHGetSpecialFolderLocation) getSpecialFolderLocation;

    static Shell From(const platform::win32::Library& shell32) {
        return {shell32.Get<decltype(&::SHGetFileInfoA)>("SHGetFileInfoA"),
                shell32.Get<decltype(&::SHGetSpecialFolderLocation)>("SHGetSpecialFolderLocation")};
    }

    // The index of a path's small icon in the system image list; with
    // `attributesOnly` the path need not exist (the icon of any folder).
    int Icon(const char* path, bool attributesOnly, UINT extra = 0) const {
        SHFILEINFOA info{};
        UINT flags = SHGFI_SYSICONINDEX | SHGFI_SMALLICON | extra;
        if (attributesOnly) {
            flags |= SHGFI_USEFILEATTRIBUTES;
        }
        getFileInfo(path, FILE_ATTRIBUTE_DIRECTORY, &info, sizeof(info), flags);
        return info.iIcon;
    }

    int ComputerIcon() const {
        PIDLIST_ABSOLUTE computer = nullptr;
        if (FAILED(getSpecialFolderLocation(nullptr, CSIDL_DRIVES, &computer))) {
            return 0;
        }
        SHFILEINFOA info{};
        getFileInfo(reinterpret_cast<const char*>(computer), 0, &info, sizeof(info),
                    SHGFI_PIDL | SHGFI_SYSICONINDEX | SHGFI_SMALLICON);
        CoTaskMemFree(computer);
        return info.iIcon;
    }
};

namespace {

// Names in the order the user's own locale gives them, as Explorer shows them.
int SystemNameOrder(std::string_view a, std::string_view b) {
    const int result =
        CompareStringA(LOCALE_USER_DEFAULT, NORM_IGNORECASE, a.data(), static_cast<int>(a.size()),
                       b.data(), static_cast<int>(b.size()));
    // 0 is a failure: the model then orders by bytes.
    return result == 0 ? 0 : result - CSTR_EQUAL;
}

} // namespace

FolderTree::FolderTree(platform::System& system, std::string initialSelectedPath)
    : model_(system, std::move(initialSelectedPath), &SystemNameOrder) {}

FolderTree::~FolderTree() = default;

void FolderTree::Create(const ControlArgs& args) {
    // Without the common controls or the shell there is no tree, and no window is
    // made; the user was told when the DLL was first found missing.
    Application& application = Application::Current();
    if (!application.UseCommonControls(ICC_TREEVIEW_CLASSES)) {
        return;
    }
    const platform::win32::Library* shell32 = application.SystemLibrary("shell32.dll");
    if (shell32 == nullptr) {
        return;
    }
    shell_ = std::make_unique<Shell>(Shell::From(*shell32));
    CreateWindowed(WC_TREEVIEWA, WS_TABSTOP | TVS_HASBUTTONS | TVS_SHOWSELALWAYS, WS_EX_CLIENTEDGE,
                   args);
    // Our own subclass, not the common controls' helpers: those look up their data as
    // a window property on every message, which under Wine costs a server round trip
    // each and makes filling in thousands of entries slow.
    Subclass();

    SHFILEINFOA info{};
    // The system's image list is shared by every program: the tree must not own it.
    auto images = reinterpret_cast<HIMAGELIST>(
        shell_->getFileInfo("folder", FILE_ATTRIBUTE_DIRECTORY, &info, sizeof(info),
                            SHGFI_SYSICONINDEX | SHGFI_SMALLICON | SHGFI_USEFILEATTRIBUTES));
    icons_ = std::make_unique<TreeIcons>(*shell32, *application.SystemLibrary("comctl32.dll"),
                                         images, SystemDpi());
    icons_->ShowIn(Handle(), Dpi());
    folderIcon_ = shell_->Icon("folder", true);
    openFolderIcon_ = shell_->Icon("folder", true, SHGFI_OPENICON);
    computerIcon_ = shell_->ComputerIcon();
    TreeView_SetIndent(Handle(), Scaled(kIndent, Dpi()));
    Reload();
}

void FolderTree::Rescale(int dpi) {
    Control::Rescale(dpi);
    // The icons first: the tree widens its indent to a new list's icons, and its item
    // height follows the icons' height and the font's.
    icons_->ShowIn(Handle(), dpi);
    TreeView_SetIndent(Handle(), Scaled(kIndent, dpi));
}

int FolderTree::IconOf(const Entry& entry, bool open) {
    switch (entry.kind) {
    case FolderModel::Kind::Computer:
        return computerIcon_;
    case FolderModel::Kind::Drive: {
        const int icon = shell_->Icon(entry.path.c_str(), false);
        icons_->Use(icon);
        return icon;
    }
    case FolderModel::Kind::Folder:
        break;
    }
    return open ? openFolderIcon_ : folderIcon_;
}

HTREEITEM FolderTree::Insert(HTREEITEM parent, Entry& entry) {
    TVINSERTSTRUCTA insert{};
    insert.hParent = parent;
    insert.hInsertAfter = TVI_LAST; // the model keeps its entries sorted
    insert.item.mask = TVIF_TEXT | TVIF_PARAM | TVIF_CHILDREN | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    insert.item.pszText = entry.text.data();
    insert.item.lParam = reinterpret_cast<LPARAM>(&entry);
    // Whether a folder has subfolders is only known once it is expanded: until then
    // every entry offers to expand, so that nothing is read ahead.
    insert.item.cChildren = entry.listed && entry.children.empty() ? 0 : 1;
    insert.item.iImage = IconOf(entry, false);
    insert.item.iSelectedImage = IconOf(entry, true);
    auto item = reinterpret_cast<HTREEITEM>(
        SendMessageA(Handle(), TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&insert)));
    entry.shownAs = item;
    return item;
}

FolderTree::Entry* FolderTree::EntryOf(HTREEITEM item) const {
    TVITEMA data{};
    data.mask = TVIF_PARAM | TVIF_HANDLE;
    data.hItem = item;
    if (item == nullptr ||
        !SendMessageA(Handle(), TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&data))) {
        return nullptr;
    }
    return reinterpret_cast<Entry*>(data.lParam);
}

void FolderTree::ShowChildren(Entry& entry) {
    HTREEITEM item = ItemOf(entry);
    if (TreeView_GetChild(Handle(), item) != nullptr) {
        return;
    }
    model_.List(entry);
    if (entry.children.empty()) {
        TVITEMA data{};
        data.mask = TVIF_CHILDREN | TVIF_HANDLE;
        data.hItem = item;
        data.cChildren = 0;
        SendMessageA(Handle(), TVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&data));
        return;
    }
    SendMessageA(Handle(), WM_SETREDRAW, FALSE, 0);
    for (auto& child : entry.children) {
        Insert(item, *child);
    }
    SendMessageA(Handle(), WM_SETREDRAW, TRUE, 0);
}

void FolderTree::Expand(Entry& entry) {
    ShowChildren(entry);
    TreeView_Expand(Handle(), ItemOf(entry), TVE_EXPAND);
}

void FolderTree::CollapseAll(const Entry& entry) {
    // Entries never expanded, or not yet shown, have nothing expanded below them.
    HTREEITEM shown = ItemOf(entry);
    if (!entry.listed || shown == nullptr) {
        return;
    }
    for (const auto& child : entry.children) {
        CollapseAll(*child);
    }
    if ((TreeView_GetItemState(Handle(), shown, TVIS_EXPANDED) & TVIS_EXPANDED) != 0) {
        TreeView_Expand(Handle(), shown, TVE_COLLAPSE);
    }
}

void FolderTree::Reload() {
    // Items go before the entries they point to.
    TreeView_DeleteAllItems(Handle());
    model_.Reload();
    Insert(TVI_ROOT, model_.Top());
}

void FolderTree::OpenPath(std::string_view path) {
    auto walked = model_.OpenAt(path);
    if (walked.empty()) {
        return;
    }
    CollapseAll(model_.Top());
    for (Entry* entry : walked) {
        Expand(*entry);
    }
    if (walked.back() != &model_.Top()) {
        HTREEITEM last = ItemOf(*walked.back());
        TreeView_SelectItem(Handle(), last);
        TreeView_EnsureVisible(Handle(), last);
    }
}

LRESULT FolderTree::OnNotify(NMHDR& header) {
    if (header.code == TVN_ITEMEXPANDINGA || header.code == TVN_ITEMEXPANDINGW) {
        auto& change = reinterpret_cast<NMTREEVIEWA&>(header);
        if ((change.action & TVE_EXPAND) != 0) {
            if (Entry* entry = EntryOf(change.itemNew.hItem)) {
                ShowChildren(*entry);
            }
        }
    }
    return 0;
}

bool FolderTree::OnWindowMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    switch (message) {
    case WM_LBUTTONDOWN: {
        TVHITTESTINFO hit{};
        hit.pt = POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
        HTREEITEM item = TreeView_HitTest(Handle(), &hit);
        if (item != nullptr && (hit.flags & (TVHT_ONITEMICON | TVHT_ONITEMLABEL)) != 0) {
            if (Entry* entry = EntryOf(item)) {
                model_.Choose(*entry);
            }
        }
        break;
    }
    case WM_GETDLGCODE:
        // Enter belongs to the tree, not to the form's default button.
        if (auto* key = reinterpret_cast<MSG*>(lParam);
            key != nullptr && key->message == WM_KEYDOWN && key->wParam == VK_RETURN) {
            result = DLGC_WANTALLKEYS;
            return true;
        }
        break;
    case WM_KEYDOWN:
        if (wParam == VK_RETURN) {
            if (Entry* entry = EntryOf(TreeView_GetSelection(Handle()))) {
                model_.Choose(*entry);
            }
            return true;
        }
        if (wParam == VK_MULTIPLY) {
            // The tree control would expand everything below the entry, reading
            // whole drives (under Wine, Z: is the entire Linux file system).
            return true;
        }
        break;
    case WM_SETFOCUS:
        // The tree control highlights its first entry when it gets the focus with
        // nothing highlighted; ours stays without a highlight until the user moves it.
        if (TreeView_GetSelection(Handle()) == nullptr) {
            result = CallPrevious(message, wParam, lParam);
            TreeView_SelectItem(Handle(), nullptr);
            return true;
        }
        break;
    case WM_SYSKEYDOWN:
        // The tree control keeps Alt+F4 to itself: close the window it sits in, as
        // the close button does.
        if (wParam == VK_F4 && (HIWORD(lParam) & KF_ALTDOWN) != 0) {
            PostMessageA(GetAncestor(Handle(), GA_ROOT), WM_SYSCOMMAND, SC_CLOSE, 0);
            return true;
        }
        break;
    case WM_CHAR:
        if (wParam == '\r') {
            return true; // already handled as a key press; the tree would only beep
        }
        break;
    default:
        break;
    }
    return Control::OnWindowMessage(message, wParam, lParam, result);
}

} // namespace installer::ui
