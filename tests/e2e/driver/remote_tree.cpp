#include "tests/e2e/driver/driver.h"

#include <cstring>

namespace installer::e2e {

namespace {

// A busy program (a tree filling in thousands of entries) answers late, not never.
constexpr auto kTreeSendTimeout = 30s;
constexpr std::size_t kTextSize = 520;

// Memory in the program's address space, for messages whose arguments point to it.
class RemoteBuffer {
public:
    RemoteBuffer(HANDLE process, std::size_t size)
        : process_(process),
          at_(VirtualAllocEx(process, nullptr, size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE)) {
        if (at_ == nullptr) {
            throw DriverError("cannot allocate memory in the program");
        }
    }
    ~RemoteBuffer() { VirtualFreeEx(process_, at_, 0, MEM_RELEASE); }
    RemoteBuffer(const RemoteBuffer&) = delete;
    RemoteBuffer& operator=(const RemoteBuffer&) = delete;

    char* At(std::size_t offset = 0) const { return static_cast<char*>(at_) + offset; }
    void Write(const void* data, std::size_t size, std::size_t offset = 0) const {
        if (!WriteProcessMemory(process_, At(offset), data, size, nullptr)) {
            throw DriverError("cannot write the program's memory");
        }
    }
    void Read(void* data, std::size_t size, std::size_t offset = 0) const {
        if (!ReadProcessMemory(process_, At(offset), data, size, nullptr)) {
            throw DriverError("cannot read the program's memory");
        }
    }

private:
    HANDLE process_;
    void* at_;
};

} // namespace

RemoteTree::RemoteTree(const Program& program, HWND tree)
    : process_(program.Process()), tree_(tree) {}

LRESULT RemoteTree::Send(UINT message, WPARAM wParam, LPARAM lParam) const {
    DWORD_PTR result = 0;
    if (!SendMessageTimeoutA(tree_, message, wParam, lParam, SMTO_NORMAL,
                             StretchedMs(kTreeSendTimeout), &result)) {
        throw DriverError("the tree does not answer");
    }
    return static_cast<LRESULT>(result);
}

HTREEITEM RemoteTree::Top() const {
    return reinterpret_cast<HTREEITEM>(Send(TVM_GETNEXTITEM, TVGN_ROOT, 0));
}

HTREEITEM RemoteTree::Selection() const {
    return reinterpret_cast<HTREEITEM>(Send(TVM_GETNEXTITEM, TVGN_CARET, 0));
}

std::vector<HTREEITEM> RemoteTree::Children(HTREEITEM item) const {
    std::vector<HTREEITEM> children;
    auto child = reinterpret_cast<HTREEITEM>(
        Send(TVM_GETNEXTITEM, TVGN_CHILD, reinterpret_cast<LPARAM>(item)));
    while (child != nullptr) {
        children.push_back(child);
        child = reinterpret_cast<HTREEITEM>(
            Send(TVM_GETNEXTITEM, TVGN_NEXT, reinterpret_cast<LPARAM>(child)));
    }
    return children;
}

std::vector<std::string> RemoteTree::ChildTexts(HTREEITEM item) const {
    std::vector<std::string> texts;
    for (HTREEITEM child : Children(item)) {
        texts.push_back(ItemText(child));
    }
    return texts;
}

std::string RemoteTree::ItemText(HTREEITEM item) const {
    RemoteBuffer buffer(process_, sizeof(TVITEMA) + kTextSize);
    TVITEMA data{};
    data.mask = TVIF_TEXT | TVIF_HANDLE;
    data.hItem = item;
    data.pszText = buffer.At(sizeof(TVITEMA));
    data.cchTextMax = static_cast<int>(kTextSize);
    buffer.Write(&data, sizeof(data));
    if (!Send(TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(buffer.At()))) {
        throw DriverError("cannot read a tree entry");
    }
    char text[kTextSize] = {};
    buffer.Read(text, kTextSize - 1, sizeof(TVITEMA));
    return text;
}

bool RemoteTree::Expanded(HTREEITEM item) const {
    return (Send(TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(item), TVIS_EXPANDED) &
            TVIS_EXPANDED) != 0;
}

HTREEITEM RemoteTree::Child(HTREEITEM parent, std::string_view text) const {
    for (HTREEITEM child : Children(parent)) {
        if (ItemText(child) == text) {
            return child;
        }
    }
    throw DriverError("no tree entry \"" + std::string(text) + "\" below \"" + ItemText(parent) +
                      "\"");
}

RECT RemoteTree::ItemRect(HTREEITEM item, bool textOnly) const {
    RemoteBuffer buffer(process_, sizeof(RECT));
    // The message takes the item in the rectangle's place and writes the rectangle.
    buffer.Write(&item, sizeof(item));
    if (!Send(TVM_GETITEMRECT, textOnly, reinterpret_cast<LPARAM>(buffer.At()))) {
        throw DriverError("tree entry \"" + ItemText(item) + "\" is not visible");
    }
    RECT rect{};
    buffer.Read(&rect, sizeof(rect));
    return rect;
}

UINT RemoteTree::HitTest(POINT point) const {
    RemoteBuffer buffer(process_, sizeof(TVHITTESTINFO));
    TVHITTESTINFO hit{};
    hit.pt = point;
    buffer.Write(&hit, sizeof(hit));
    Send(TVM_HITTEST, 0, reinterpret_cast<LPARAM>(buffer.At()));
    buffer.Read(&hit, sizeof(hit));
    return hit.flags;
}

void RemoteTree::Click(POINT point) const {
    LPARAM at = MAKELPARAM(point.x, point.y);
    PostMessageA(tree_, WM_LBUTTONDOWN, MK_LBUTTON, at);
    PostMessageA(tree_, WM_LBUTTONUP, 0, at);
}

void RemoteTree::ClickName(HTREEITEM item) const {
    Send(TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(item));
    RECT name = ItemRect(item, true);
    Click(POINT{(name.left + name.right) / 2, (name.top + name.bottom) / 2});
    WaitUntil([&] { return Selection() == item; },
              "tree entry \"" + ItemText(item) + "\" to be highlighted");
    // The click is handled in full once a later message has been answered.
    Send(WM_NULL, 0, 0);
}

POINT RemoteTree::PointOn(HTREEITEM item, UINT part) const {
    Send(TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(item));
    RECT row = ItemRect(item, false);
    int y = (row.top + row.bottom) / 2;
    for (int x = row.left; x < row.right; ++x) {
        if ((HitTest(POINT{x, y}) & part) != 0) {
            return POINT{x, y};
        }
    }
    throw DriverError("tree entry \"" + ItemText(item) + "\" has no such part (" +
                      std::to_string(part) + ")");
}

void RemoteTree::ClickExpandButton(HTREEITEM item) const {
    Click(PointOn(item, TVHT_ONITEMBUTTON));
    WaitUntil([&] { return Expanded(item); }, "tree entry \"" + ItemText(item) + "\" to expand");
}

HTREEITEM RemoteTree::Open(const std::vector<std::string>& texts) const {
    HTREEITEM at = Top();
    for (const std::string& text : texts) {
        if (!Expanded(at)) {
            ClickExpandButton(at);
        }
        at = Child(at, text);
    }
    return at;
}

} // namespace installer::e2e
