// The Windows version the system reports to a program with Install.exe's application
// manifest, against the version this Windows records of itself. A version the
// manifest does not list is told an older number, so a missing entry shows up here.

#include "platform/win32/unique_handle.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>
#include <utility>

namespace installer::e2e {
namespace {

// The version this Windows records of itself, where Windows and Wine keep it (Wine
// changes it with `winecfg -v`): the number values from Windows 10 on, the text
// "6.1" and the like before.
std::pair<DWORD, DWORD> RecordedVersion() {
    HKEY opened = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Windows NT\\CurrentVersion", 0,
                      KEY_READ | KEY_WOW64_64KEY, &opened) != ERROR_SUCCESS) {
        return {};
    }
    const platform::win32::UniqueKey key(opened);
    DWORD major = 0, minor = 0, size = sizeof(DWORD);
    if (RegQueryValueExA(key.get(), "CurrentMajorVersionNumber", nullptr, nullptr,
                         reinterpret_cast<BYTE*>(&major), &size) == ERROR_SUCCESS &&
        RegQueryValueExA(key.get(), "CurrentMinorVersionNumber", nullptr, nullptr,
                         reinterpret_cast<BYTE*>(&minor), &size) == ERROR_SUCCESS) {
        return {major, minor};
    }
    char text[32] = {};
    size = sizeof text - 1;
    if (RegQueryValueExA(key.get(), "CurrentVersion", nullptr, nullptr,
                         reinterpret_cast<BYTE*>(text), &size) != ERROR_SUCCESS ||
        std::sscanf(text, "%lu.%lu", &major, &minor) != 2) {
        return {};
    }
    return {major, minor};
}

TEST(WindowsVersion, TheProgramIsToldTheVersionThisWindowsRecords) {
    const auto recorded = RecordedVersion();
    // The versions the program promises to run on.
    const std::set<std::pair<DWORD, DWORD>> promised = {{6, 1}, {6, 2}, {6, 3}, {10, 0}};
    if (!promised.contains(recorded)) {
        GTEST_SKIP() << "this Windows is " << recorded.first << "." << recorded.second
                     << ", which the program does not promise";
    }
    OSVERSIONINFOA info{};
    info.dwOSVersionInfoSize = sizeof info;
    ASSERT_TRUE(GetVersionExA(&info));
    EXPECT_EQ(std::make_pair(info.dwMajorVersion, info.dwMinorVersion), recorded);
}

} // namespace
} // namespace installer::e2e
