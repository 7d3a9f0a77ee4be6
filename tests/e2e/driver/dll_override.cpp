#include "tests/e2e/driver/dll_override.h"

#include "tests/e2e/driver/driver.h"

#include <windows.h>

#include <utility>

namespace installer::e2e {

DllOverride::DllOverride(std::string program, std::string dll, const std::string& order)
    : dll_(std::move(dll)), programKey_("Software\\Wine\\AppDefaults\\" + program) {
    key_ = programKey_ + "\\DllOverrides";
    HKEY probe = nullptr;
    created_ =
        RegOpenKeyExA(HKEY_CURRENT_USER, programKey_.c_str(), 0, KEY_READ, &probe) != ERROR_SUCCESS;
    if (probe != nullptr) {
        RegCloseKey(probe);
    }
    HKEY key = nullptr;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, key_.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                        &key, nullptr) != ERROR_SUCCESS ||
        RegSetValueExA(key, dll_.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(order.c_str()),
                       static_cast<DWORD>(order.size() + 1)) != ERROR_SUCCESS) {
        if (key != nullptr) {
            RegCloseKey(key);
        }
        throw DriverError("cannot set Wine's load order of " + dll_ + " for " + program);
    }
    RegCloseKey(key);
}

DllOverride::~DllOverride() {
    if (created_) {
        RegDeleteTreeA(HKEY_CURRENT_USER, programKey_.c_str());
        return;
    }
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, key_.c_str(), 0, KEY_SET_VALUE, &key) == ERROR_SUCCESS) {
        RegDeleteValueA(key, dll_.c_str());
        RegCloseKey(key);
    }
}

} // namespace installer::e2e
