#include "ui/toolkit/folder_model.h"

#include "common/texts.h"

#include <algorithm>

namespace installer::ui {

namespace {

// Lower case in Windows-1252: A-Z, the accented capitals 0xC0-0xDE (but not the
// multiplication sign 0xD7), and the four capitals that live in 0x8A-0x9F.
unsigned char Fold(char c) {
    auto b = static_cast<unsigned char>(c);
    if ((b >= 'A' && b <= 'Z') || (b >= 0xC0 && b <= 0xDE && b != 0xD7)) {
        return static_cast<unsigned char>(b + 0x20);
    }
    switch (b) {
    case 0x8A:
        return 0x9A;
    case 0x8C:
        return 0x9C;
    case 0x8E:
        return 0x9E;
    case 0x9F:
        return 0xFF;
    default:
        return b;
    }
}

// <0, 0, >0 without regard to case.
int CompareFolded(std::string_view a, std::string_view b) {
    std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        unsigned char x = Fold(a[i]);
        unsigned char y = Fold(b[i]);
        if (x != y) {
            return x < y ? -1 : 1;
        }
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// The letter a Windows-1252 byte sorts as: A to Z and the accented letters as their
// plain lower-case letter; anything else as itself.
unsigned char BaseLetter(char c) {
    const auto b = static_cast<unsigned char>(c);
    if (b >= 'A' && b <= 'Z') {
        return static_cast<unsigned char>(b + 0x20);
    }
    if (b < 0x80) {
        return b;
    }
    // 0xC0 to 0xFF, upper and lower case alike (0xD7 and 0xF7 are signs).
    static constexpr char kAccented[] = "aaaaaaaceeeeiiii"
                                        "dnooooo\xD7ouuuuyts"
                                        "aaaaaaaceeeeiiii"
                                        "dnooooo\xF7ouuuuyty";
    static_assert(sizeof kAccented == 0x40 + 1);
    if (b >= 0xC0) {
        return static_cast<unsigned char>(kAccented[b - 0xC0]);
    }
    switch (b) {
    case 0x8A: // S with caron
    case 0x9A:
        return 's';
    case 0x8C: // OE
    case 0x9C:
        return 'o';
    case 0x8E: // Z with caron
    case 0x9E:
        return 'z';
    case 0x9F: // Y with diaeresis
        return 'y';
    default:
        return b;
    }
}

std::string WithBackslash(std::string path) {
    if (path.empty() || path.back() != '\\') {
        path += '\\';
    }
    return path;
}

// A heap sort: a folder may hold many thousands of folders, and the library's sort
// costs the program a kilobyte more for the one list it orders.
void SortByName(std::vector<std::unique_ptr<FolderModel::Entry>>& entries, NameOrder order) {
    const auto before = [&](std::size_t a, std::size_t b) {
        const int result = order(entries[a]->text, entries[b]->text);
        return result != 0 ? result < 0 : entries[a]->text < entries[b]->text;
    };
    // Moves entry `at` down the heap of the first `size` entries, largest on top.
    const auto sift = [&](std::size_t at, std::size_t size) {
        for (std::size_t child = 2 * at + 1; child < size; child = 2 * at + 1) {
            if (child + 1 < size && before(child, child + 1)) {
                ++child;
            }
            if (!before(at, child)) {
                return;
            }
            entries[at].swap(entries[child]);
            at = child;
        }
    };
    for (std::size_t at = entries.size() / 2; at-- > 0;) {
        sift(at, entries.size());
    }
    for (std::size_t size = entries.size(); size > 1;) {
        --size;
        entries[0].swap(entries[size]);
        sift(0, size);
    }
}

} // namespace

bool SameFolderName(std::string_view a, std::string_view b) {
    return CompareFolded(a, b) == 0;
}

int PlainNameOrder(std::string_view a, std::string_view b) {
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const unsigned char x = BaseLetter(a[i]);
        const unsigned char y = BaseLetter(b[i]);
        if (x != y) {
            return x < y ? -1 : 1;
        }
    }
    if (a.size() != b.size()) {
        return a.size() < b.size() ? -1 : 1;
    }
    // Same letters: the plain one before the accented one, then by case.
    return CompareFolded(a, b);
}

std::string JoinPath(std::string_view folder, std::string_view name) {
    std::string path(folder);
    if (path.empty() || path.back() != '\\') {
        path += '\\';
    }
    path += name;
    return path;
}

std::vector<std::string> SplitPath(std::string_view path) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find('\\', start);
        if (end == std::string_view::npos) {
            end = path.size();
        }
        if (end > start) {
            parts.emplace_back(path.substr(start, end - start));
        }
        start = end + 1;
    }
    return parts;
}

FolderModel::FolderModel(platform::System& system, std::string initialSelectedPath, NameOrder order)
    : system_(system), order_(std::move(order)), selectedPath_(std::move(initialSelectedPath)) {
    Reload();
}

void FolderModel::Reload() {
    top_ = std::make_unique<Entry>();
    top_->kind = Kind::Computer;
    top_->text = std::string(texts::kTreeTopEntry);
}

void FolderModel::List(Entry& entry) {
    if (entry.listed) {
        return;
    }
    entry.listed = true;
    std::vector<std::unique_ptr<Entry>> children;
    if (entry.kind == Kind::Computer) {
        for (std::string& root : system_.Drives()) {
            auto drive = std::make_unique<Entry>();
            drive->kind = Kind::Drive;
            drive->path = WithBackslash(root);
            drive->text = drive->path.substr(0, drive->path.size() - 1);
            children.push_back(std::move(drive));
        }
    } else {
        for (std::string& name : system_.Subfolders(entry.path)) {
            auto folder = std::make_unique<Entry>();
            folder->path = JoinPath(entry.path, name);
            folder->text = std::move(name);
            children.push_back(std::move(folder));
        }
    }
    SortByName(children, order_);
    for (auto& child : children) {
        child->parent = &entry;
    }
    entry.children = std::move(children);
}

std::string FolderModel::ClickedPath(const Entry& entry) {
    switch (entry.kind) {
    case Kind::Computer:
        return entry.text;
    case Kind::Drive:
        return entry.path;
    case Kind::Folder:
        break;
    }
    return entry.path;
}

std::vector<FolderModel::Entry*> FolderModel::OpenAt(std::string_view path) {
    if (path.size() <= 1 || !system_.FolderExists(path)) {
        return {};
    }
    std::vector<Entry*> walked{top_.get()};
    Entry* at = top_.get();
    for (const std::string& part : SplitPath(path)) {
        List(*at);
        auto found = std::find_if(at->children.begin(), at->children.end(), [&](const auto& child) {
            return SameFolderName(child->text, part);
        });
        if (found == at->children.end()) {
            break;
        }
        at = found->get();
        walked.push_back(at);
    }
    List(*at);
    if (at != top_.get()) {
        selectedPath_ = WithBackslash(at->path);
    }
    return walked;
}

} // namespace installer::ui
