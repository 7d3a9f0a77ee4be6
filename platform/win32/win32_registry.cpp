#include "platform/win32/win32_registry.h"

#include "common/error.h"
#include "common/texts.h"

#include <string>
#include <vector>

namespace installer::platform::win32 {

namespace {

constexpr REGSAM kView = KEY_WOW64_32KEY;

// Key paths are taken below the root even when written with a leading backslash.
std::string BelowRoot(std::string_view path) {
    while (!path.empty() && path.front() == '\\') {
        path.remove_prefix(1);
    }
    return std::string(path);
}

std::vector<std::string> SubkeyNames(HKEY root, const std::string& path) {
    std::vector<std::string> names;
    UniqueKey key;
    if (RegOpenKeyExA(root, path.c_str(), 0, KEY_ENUMERATE_SUB_KEYS | KEY_QUERY_VALUE | kView,
                      key.put()) != ERROR_SUCCESS) {
        return names;
    }
    // Key names are at most 255 characters.
    char name[256];
    for (DWORD index = 0;; ++index) {
        DWORD length = sizeof name;
        if (RegEnumKeyExA(key.get(), index, name, &length, nullptr, nullptr, nullptr, nullptr) !=
            ERROR_SUCCESS) {
            break;
        }
        names.emplace_back(name, length);
    }
    return names;
}

// Windows deletes only keys without subkeys: remove the deepest first. The names are
// collected before deleting so that enumeration indices do not shift underneath.
bool DeleteTree(HKEY root, const std::string& path) {
    for (const auto& name : SubkeyNames(root, path)) {
        DeleteTree(root, path + '\\' + name);
    }
    return RegDeleteKeyExA(root, path.c_str(), kView, 0) == ERROR_SUCCESS;
}

} // namespace

void Win32Registry::SetRoot(RegistryRoot root) {
    CloseKey();
    root_ = root == RegistryRoot::CurrentUser ? HKEY_CURRENT_USER : HKEY_LOCAL_MACHINE;
}

bool Win32Registry::OpenKey(std::string_view path, bool canCreate) {
    CloseKey();
    const std::string below = BelowRoot(path);
    const LSTATUS status =
        canCreate ? RegCreateKeyExA(root_, below.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                                    KEY_ALL_ACCESS | kView, nullptr, current_.put(), nullptr)
                  : RegOpenKeyExA(root_, below.c_str(), 0, KEY_ALL_ACCESS | kView, current_.put());
    if (status != ERROR_SUCCESS) {
        current_.reset();
    }
    return static_cast<bool>(current_);
}

std::string Win32Registry::ReadString(std::string_view name) {
    if (!current_) {
        return {};
    }
    const std::string valueName(name);
    std::string data;
    for (;;) {
        DWORD type = 0;
        DWORD size = 0;
        if (RegQueryValueExA(current_.get(), valueName.c_str(), nullptr, &type, nullptr, &size) !=
            ERROR_SUCCESS) {
            return {};
        }
        if (type != REG_SZ && type != REG_EXPAND_SZ) {
            throw Error(texts::Format(texts::kInvalidDataType, name));
        }
        data.assign(size + 1, '\0');
        const LSTATUS status = RegQueryValueExA(current_.get(), valueName.c_str(), nullptr, &type,
                                                reinterpret_cast<BYTE*>(data.data()), &size);
        if (status == ERROR_MORE_DATA) {
            continue; // the value grew in between
        }
        if (status != ERROR_SUCCESS) {
            return {};
        }
        break;
    }
    return data.substr(0, data.find('\0'));
}

void Win32Registry::WriteString(std::string_view name, std::string_view value) {
    const std::string valueName(name);
    const std::string text(value);
    if (!current_ || RegSetValueExA(current_.get(), valueName.c_str(), 0, REG_SZ,
                                    reinterpret_cast<const BYTE*>(text.c_str()),
                                    static_cast<DWORD>(text.size() + 1)) != ERROR_SUCCESS) {
        throw Error(texts::Format(texts::kCannotSetData, name));
    }
}

void Win32Registry::WriteDword(std::string_view name, std::uint32_t value) {
    const std::string valueName(name);
    const DWORD data = value;
    if (!current_ ||
        RegSetValueExA(current_.get(), valueName.c_str(), 0, REG_DWORD,
                       reinterpret_cast<const BYTE*>(&data), sizeof data) != ERROR_SUCCESS) {
        throw Error(texts::Format(texts::kCannotSetData, name));
    }
}

bool Win32Registry::DeleteValue(std::string_view name) {
    if (!current_) {
        return false;
    }
    const LSTATUS status = RegDeleteValueA(current_.get(), std::string(name).c_str());
    return status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND;
}

void Win32Registry::CloseKey() {
    current_.reset();
}

bool Win32Registry::DeleteKey(std::string_view path) {
    const std::string below = BelowRoot(path);
    if (below.empty()) {
        return false; // never the whole root
    }
    return DeleteTree(root_, below);
}

} // namespace installer::platform::win32
