#pragma once

// The deletions Windows carries out at its next start, as the session manager keeps
// them in the registry: read, and taken back out for the folders a test owns.

#include "platform/win32/unique_handle.h"

#include <windows.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace installer::testing {

inline constexpr const char* kSessionManager =
    "System\\CurrentControlSet\\Control\\Session Manager";
inline constexpr const char* kPendingValue = "PendingFileRenameOperations";
inline constexpr std::string_view kNtPrefix = "\\??\\";

// What Windows carries out at its next start, as (source, target) pairs in order; an
// empty target is a deletion. Paths come with the "\??\" of the kernel's names.
inline std::vector<std::pair<std::string, std::string>> PendingOperations() {
    std::vector<std::pair<std::string, std::string>> operations;
    platform::win32::UniqueKey key;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kSessionManager, 0, KEY_READ, key.put()) !=
        ERROR_SUCCESS) {
        return operations;
    }
    DWORD type = 0;
    DWORD size = 0;
    if (RegQueryValueExA(key.get(), kPendingValue, nullptr, &type, nullptr, &size) !=
            ERROR_SUCCESS ||
        type != REG_MULTI_SZ) {
        return operations;
    }
    std::string data(size, '\0');
    if (RegQueryValueExA(key.get(), kPendingValue, nullptr, &type,
                         reinterpret_cast<BYTE*>(data.data()), &size) != ERROR_SUCCESS) {
        return operations;
    }
    data.resize(size);
    std::size_t at = 0;
    const auto next = [&] {
        const std::size_t end = std::min(data.find('\0', at), data.size());
        std::string text = data.substr(at, end - at);
        at = end + 1;
        return text;
    };
    while (at < data.size()) {
        std::string source = next();
        if (source.empty()) {
            break;
        }
        operations.emplace_back(std::move(source), at < data.size() ? next() : std::string());
    }
    return operations;
}

inline void
WritePendingOperations(const std::vector<std::pair<std::string, std::string>>& operations) {
    platform::win32::UniqueKey key;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kSessionManager, 0, KEY_ALL_ACCESS, key.put()) !=
        ERROR_SUCCESS) {
        return;
    }
    if (operations.empty()) {
        RegDeleteValueA(key.get(), kPendingValue);
        return;
    }
    std::string data;
    for (const auto& [source, target] : operations) {
        data += source + '\0' + target + '\0';
    }
    data += '\0';
    RegSetValueExA(key.get(), kPendingValue, 0, REG_MULTI_SZ,
                   reinterpret_cast<const BYTE*>(data.data()), static_cast<DWORD>(data.size()));
}

inline std::string WithoutNtPrefix(std::string path) {
    return path.starts_with(kNtPrefix) ? path.substr(kNtPrefix.size()) : path;
}

// Takes out every record of a path that `mine` accepts (given without the "\\??\\");
// writes only when there is one, so that tests without records never write.
template <typename Mine> void ForgetRestartRecords(Mine mine) {
    auto operations = PendingOperations();
    const auto gone = std::ranges::remove_if(
        operations, [&](const auto& operation) { return mine(WithoutNtPrefix(operation.first)); });
    if (!gone.empty()) {
        operations.erase(gone.begin(), gone.end());
        WritePendingOperations(operations);
    }
}

} // namespace installer::testing
