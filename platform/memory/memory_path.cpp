#include "platform/memory/memory_path.h"

#include "platform/memory/text_case.h"

#include <algorithm>

namespace installer::platform::memory {

namespace {

bool IsSeparator(char c) {
    return c == '\\' || c == '/';
}

bool IsLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

} // namespace

std::string MemoryPath::Text() const {
    std::string text{drive, ':'};
    if (names.empty()) {
        return text + '\\';
    }
    for (const auto& name : names) {
        text += '\\';
        text += name;
    }
    return text;
}

MemoryPath MemoryPath::Parent() const {
    MemoryPath parent{drive, names, false};
    if (!parent.names.empty()) {
        parent.names.pop_back();
    }
    return parent;
}

std::optional<MemoryPath> ResolvePath(std::string_view text, const MemoryPath& current) {
    if (text.empty()) {
        return std::nullopt;
    }
    MemoryPath path;
    if (text.size() >= 2 && IsLetter(text[0]) && text[1] == ':') {
        path.drive = FoldCase(text[0]);
        text.remove_prefix(2);
        if (text.empty() || !IsSeparator(text[0])) {
            // "C:name" is relative to the current folder when it is on that drive.
            if (path.drive == current.drive) {
                path.names = current.names;
            }
        }
    } else if (IsSeparator(text[0])) {
        if (text.size() >= 2 && IsSeparator(text[1])) {
            return std::nullopt; // network paths do not exist here
        }
        path.drive = current.drive;
    } else {
        path = current;
    }
    path.trailingSeparator = false;
    // One allocation for the names, however deep the path.
    path.names.reserve(
        path.names.size() + 1 +
        static_cast<std::size_t>(std::count_if(text.begin(), text.end(), IsSeparator)));

    std::size_t at = 0;
    while (at <= text.size()) {
        std::size_t end = at;
        while (end < text.size() && !IsSeparator(text[end])) {
            ++end;
        }
        const std::string_view name = text.substr(at, end - at);
        if (name == "..") {
            if (!path.names.empty()) {
                path.names.pop_back();
            }
        } else if (!name.empty() && name != ".") {
            path.names.emplace_back(name);
        }
        at = end + 1;
    }
    path.trailingSeparator = !text.empty() && IsSeparator(text.back()) && !path.names.empty();
    return path;
}

} // namespace installer::platform::memory
