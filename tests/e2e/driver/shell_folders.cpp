#include "tests/e2e/driver/shell_folders.h"

#include "platform/win32/unique_handle.h"
#include "tests/e2e/driver/driver.h"

#include <map>

namespace installer::e2e {

namespace {

using platform::win32::UniqueKey;

constexpr const char* kNames[] = {"Desktop", "Programs", "AppData"};
constexpr const char* kKeys[] = {
    "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders",
    "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders"};

} // namespace

RedirectedShellFolders::RedirectedShellFolders(const std::string& scratch) {
    const std::map<std::string, std::string> redirected{
        {"Desktop", scratch + "Desktop"},
        {"Programs", scratch + "Programs"},
        {"AppData", scratch + "AppData"},
    };
    for (const auto& [name, folder] : redirected) {
        MakeFolders(folder);
    }
    MakeFolders(scratch + "AppData\\Microsoft\\Internet Explorer\\Quick Launch");
    for (const char* key : kKeys) {
        for (const char* name : kNames) {
            saved_.push_back({key, name, Read(key, name)});
            const std::string& value = redirected.at(name);
            Write(key, name, REG_SZ, std::string(value.c_str(), value.size() + 1));
        }
    }
}

RedirectedShellFolders::~RedirectedShellFolders() {
    for (const auto& saved : saved_) {
        if (saved.value) {
            Write(saved.key, saved.name, saved.value->type, saved.value->bytes);
        } else {
            Delete(saved.key, saved.name);
        }
    }
}

std::optional<RedirectedShellFolders::RawValue> RedirectedShellFolders::Read(const char* key,
                                                                             const char* name) {
    UniqueKey handle;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, key, 0, KEY_QUERY_VALUE, handle.put()) != ERROR_SUCCESS) {
        return std::nullopt;
    }
    RawValue value;
    DWORD size = 0;
    if (RegQueryValueExA(handle.get(), name, nullptr, &value.type, nullptr, &size) !=
        ERROR_SUCCESS) {
        return std::nullopt;
    }
    value.bytes.resize(size);
    if (RegQueryValueExA(handle.get(), name, nullptr, &value.type,
                         reinterpret_cast<BYTE*>(value.bytes.data()), &size) != ERROR_SUCCESS) {
        return std::nullopt;
    }
    value.bytes.resize(size);
    return value;
}

void RedirectedShellFolders::Write(const char* key, const char* name, DWORD type,
                                   const std::string& bytes) {
    UniqueKey handle;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, key, 0, nullptr, 0, KEY_SET_VALUE, nullptr, handle.put(),
                        nullptr) != ERROR_SUCCESS ||
        RegSetValueExA(handle.get(), name, 0, type, reinterpret_cast<const BYTE*>(bytes.data()),
                       static_cast<DWORD>(bytes.size())) != ERROR_SUCCESS) {
        throw DriverError(std::string("cannot set the shell folder ") + name);
    }
}

void RedirectedShellFolders::Delete(const char* key, const char* name) {
    UniqueKey handle;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, key, 0, KEY_SET_VALUE, handle.put()) == ERROR_SUCCESS) {
        RegDeleteValueA(handle.get(), name);
    }
}

} // namespace installer::e2e
