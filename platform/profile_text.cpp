#include "platform/profile_text.h"

#include <algorithm>

namespace installer::platform {

namespace {

// The profile functions take a 1024-character buffer.
constexpr std::size_t kProfileValueLimit = 1023;

// Sections and keys fold ASCII letters only: "\xE4" and "\xC4" differ.
bool SameIgnoringAsciiCase(std::string_view a, std::string_view b) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [&](char x, char y) { return lower(x) == lower(y); });
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && IsBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

std::string_view Unquote(std::string_view value) {
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front()) {
        return value.substr(1, value.size() - 2);
    }
    return value;
}

// Calls `visit(name, line)` for each key line of the first section named `section`
// (the key's name trimmed, and the whole trimmed line) until it returns false.
template <typename Visit>
void VisitSectionKeys(std::string_view text, std::string_view section, Visit visit) {
    section = Trim(section);
    bool inSection = false;
    bool sectionSeen = false;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        const std::string_view line = Trim(text.substr(at, end - at));
        at = end + 1;

        // Lines outside the section are only looked at for a section's start.
        if (line.empty() || line.front() == ';' || (!inSection && line.front() != '[')) {
            continue;
        }
        if (line.front() == '[') {
            if (sectionSeen) {
                return; // only the first section of that name counts
            }
            std::string_view name = line.substr(1);
            if (const auto close = name.rfind(']'); close != std::string_view::npos) {
                name = name.substr(0, close);
            }
            inSection = SameIgnoringAsciiCase(Trim(name), section);
            sectionSeen = inSection;
            continue;
        }
        if (!visit(Trim(line.substr(0, line.find('='))), line)) {
            return;
        }
    }
}

} // namespace

std::optional<std::string_view> FindProfileValue(std::string_view text, std::string_view section,
                                                 std::string_view key) {
    std::optional<std::string_view> value;
    key = Trim(key);
    VisitSectionKeys(text, section, [&](std::string_view name, std::string_view line) {
        if (!SameIgnoringAsciiCase(name, key)) {
            return true;
        }
        // A key without "=" has no value: the default applies.
        if (const auto equals = line.find('='); equals != std::string_view::npos) {
            value = Unquote(Trim(line.substr(equals + 1)));
        }
        return false;
    });
    return value;
}

std::vector<std::string> ListProfileKeys(std::string_view text, std::string_view section) {
    std::vector<std::string> keys;
    VisitSectionKeys(text, section, [&](std::string_view name, std::string_view) {
        bool known = false;
        for (const auto& key : keys) {
            known = known || SameIgnoringAsciiCase(key, name);
        }
        if (!known && !name.empty()) {
            keys.emplace_back(name);
        }
        return true;
    });
    return keys;
}

} // namespace installer::platform

namespace installer::platform {

std::string ProfileString(std::string_view text, std::string_view section, std::string_view key,
                          std::string_view fallback) {
    // The default loses its trailing blanks, as the real function's does (all of them
    // when it has nothing else: npos + 1 is 0).
    const std::string_view value =
        FindProfileValue(text, section, key)
            .value_or(fallback.substr(0, fallback.find_last_not_of(' ') + 1));
    return std::string(value.substr(0, kProfileValueLimit));
}

} // namespace installer::platform
