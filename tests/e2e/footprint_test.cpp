// What the program may touch: the whole Windows (every file of drive C: with its size,
// every registry key and value of the machine and the users) listed before the sample
// package is installed and after it is removed again through its batch file. The
// only difference left is what the user added; Wine's own bookkeeping is left out of
// the listing, each item named and explained.

#include "tests/e2e/package.h"
#include "tests/support/expected.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <iterator>
#include <optional>
#include <set>

namespace installer::e2e {
namespace {

using Root = platform::RegistryRoot;

using Listing = std::set<std::string>;

std::string Lower(std::string text) {
    for (char& c : text) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return text;
}

// Files and folders, one line each: "path\" for a folder, "path size" for a file.
void ListFiles(const std::string& folder, Listing& listing) {
    WIN32_FIND_DATAA found{};
    platform::win32::UniqueFind find(FindFirstFileA((folder + "*").c_str(), &found));
    if (!find) {
        return;
    }
    do {
        const std::string name = found.cFileName;
        if (name == "." || name == "..") {
            continue;
        }
        const std::string path = folder + name;
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            listing.insert(path + "\\");
            // A linked folder may lead back up the tree.
            if (!(found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
                ListFiles(path + "\\", listing);
            }
        } else {
            const ULONGLONG size = (ULONGLONG{found.nFileSizeHigh} << 32) | found.nFileSizeLow;
            listing.insert(path + " " + std::to_string(size));
        }
    } while (FindNextFileA(find.get(), &found));
}

std::string Hex(const BYTE* data, DWORD size) {
    std::string text;
    char byte[3];
    for (DWORD i = 0; i < size; ++i) {
        std::snprintf(byte, sizeof byte, "%02x", data[i]);
        text += byte;
    }
    return text;
}

// Where a link key leads ("\Registry\Machine\System\ControlSet001"); nothing
// for a key that is no link.
std::optional<std::wstring> LinkTarget(HKEY parent, const std::string& child) {
    HKEY opened = nullptr;
    if (RegOpenKeyExA(parent, child.c_str(), REG_OPTION_OPEN_LINK,
                      KEY_QUERY_VALUE | KEY_WOW64_64KEY, &opened) != ERROR_SUCCESS) {
        return std::nullopt;
    }
    const platform::win32::UniqueKey key(opened);
    WCHAR target[MAX_PATH] = {};
    DWORD size = sizeof target - sizeof(WCHAR);
    DWORD type = 0;
    if (RegQueryValueExW(key.get(), L"SymbolicLinkValue", nullptr, &type,
                         reinterpret_cast<BYTE*>(target), &size) != ERROR_SUCCESS ||
        type != REG_LINK) {
        return std::nullopt;
    }
    return std::wstring(target, size / sizeof(WCHAR));
}

// The control set that writes to "CurrentControlSet" land in: that key itself
// (Wine 8), or the one it links to (Wine 10).
std::string CurrentControlSet() {
    const auto link = LinkTarget(HKEY_LOCAL_MACHINE, "System\\CurrentControlSet");
    if (!link) {
        return "CurrentControlSet";
    }
    const std::wstring name = link->substr(link->find_last_of(L'\\') + 1);
    return std::string(name.begin(), name.end());
}

// Keys and values, one line each: "KEY\" for a key, "KEY\name=type:hex data" for a
// value. The whole tree as a 64-bit program sees it, which holds the 32-bit view.
void ListKey(HKEY parent, const std::string& path, Listing& listing) {
    listing.insert(path + "\\");
    DWORD subkeys = 0, longestSubkey = 0, values = 0, longestName = 0, longestData = 0;
    if (RegQueryInfoKeyA(parent, nullptr, nullptr, nullptr, &subkeys, &longestSubkey, nullptr,
                         &values, &longestName, &longestData, nullptr, nullptr) != ERROR_SUCCESS) {
        return;
    }
    std::string name(longestName + 1, '\0');
    std::vector<BYTE> data(longestData + 1);
    for (DWORD i = 0; i < values; ++i) {
        DWORD nameSize = static_cast<DWORD>(name.size());
        DWORD dataSize = static_cast<DWORD>(data.size());
        DWORD type = 0;
        if (RegEnumValueA(parent, i, name.data(), &nameSize, nullptr, &type, data.data(),
                          &dataSize) != ERROR_SUCCESS) {
            continue;
        }
        listing.insert(path + "\\" + std::string(name.data(), nameSize) + "=" +
                       std::to_string(type) + ":" + Hex(data.data(), dataSize));
    }
    std::string subkey(longestSubkey + 1, '\0');
    for (DWORD i = 0; i < subkeys; ++i) {
        DWORD size = static_cast<DWORD>(subkey.size());
        if (RegEnumKeyExA(parent, i, subkey.data(), &size, nullptr, nullptr, nullptr, nullptr) !=
            ERROR_SUCCESS) {
            continue;
        }
        const std::string child(subkey.data(), size);
        // A link key (Wine 10 makes "CurrentControlSet" one) is listed once, where it
        // leads, as Windows' own tools do.
        if (LinkTarget(parent, child)) {
            continue;
        }
        HKEY opened = nullptr;
        if (RegOpenKeyExA(parent, child.c_str(), 0, KEY_READ | KEY_WOW64_64KEY, &opened) ==
            ERROR_SUCCESS) {
            const platform::win32::UniqueKey key(opened);
            ListKey(key.get(), path + "\\" + child, listing);
        }
    }
}

// What Wine itself leaves whenever programs run, whoever they are:
// - Wine's cmd.exe runs the command of a `for /f` (the batch file reads the entry's path
//   so) into a temporary file "CMDxxxx.tmp" in the user's temporary folder and leaves
//   it there; Windows' cmd uses a pipe;
// - Wine keeps system parameters that programs set for the session below its own key
//   "Software\Wine\Temporary System Parameters" of the user.
bool IsWineChurn(const std::string& line) {
    char temp[MAX_PATH];
    const DWORD length = GetTempPathA(MAX_PATH, temp);
    const std::string tempFolder(temp, length);
    if (Lower(line).starts_with(Lower(tempFolder) + "cmd")) {
        const std::string name = line.substr(tempFolder.size());
        const auto dot = name.find(".tmp ");
        return dot != std::string::npos && dot > 3 &&
               std::all_of(name.begin() + 3, name.begin() + dot,
                           [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
    }
    return line.starts_with("HKU\\") &&
           line.find("\\Software\\Wine\\Temporary System Parameters\\") != std::string::npos;
}

Listing ListWindows() {
    Listing listing;
    ListFiles("C:\\", listing);
    ListKey(HKEY_LOCAL_MACHINE, "HKLM", listing);
    ListKey(HKEY_USERS, "HKU", listing);
    std::erase_if(listing, IsWineChurn);
    return listing;
}

Listing Minus(const Listing& a, const Listing& b) {
    Listing difference;
    std::set_difference(a.begin(), a.end(), b.begin(), b.end(),
                        std::inserter(difference, difference.end()));
    return difference;
}

TEST(Footprint, InstallAndUninstallLeaveOnlyWhatTheUserAdded) {
    auto world = testing::MakeWorld(CurrentTestName());
    const std::string batch = world->WindowsFolder() + "\\Zandorik_Uninstall.bat";
    DeleteFileA(batch.c_str());
    Package package(*world, "");
    package.TakeFilesOf(SAMPLE_PACKAGE_DIR);
    const std::string target = world->Scratch() + "Zandorik\\";
    // The user's Windows as the package arrives: the package folder and the shell
    // folders are there already.
    const Listing before = ListWindows();

    InstallSample(package, target);
    world->PutFile(target + "Notizen.txt", "meine Notizen");

    Program cmd(world->WindowsFolder() + "\\system32\\cmd.exe", {"/c", batch}, "");
    DWORD id = 0;
    WaitUntil([&] { return (id = FindProcess("Install.exe", cmd.Id())) != 0; },
              "the batch file to start Install.exe");
    Program uninstaller(id);
    AnswerBoxes(uninstaller,
                {testing::expected::FolderKept(target), testing::expected::kUninstallFarewell});
    EXPECT_EQ(cmd.WaitExit(), 0u);

    const Listing after = ListWindows();
    EXPECT_GT(before.size(), 1000u) << "the whole Windows is listed";
    // The user's notes, and the folder that holds them; and, until the next restart,
    // the record to delete the running program (set aside under a name of its own),
    // which the batch file has deleted since.
    const std::string record =
        std::string("\\??\\") + target + "Install.exe.1.tmp" + '\0' + '\0' + '\0';
    EXPECT_EQ(Minus(after, before), (Listing{target, target + "Notizen.txt 13",
                                             "HKLM\\System\\" + CurrentControlSet() +
                                                 "\\Control\\Session "
                                                 "Manager\\PendingFileRenameOperations=7:" +
                                                 Hex(reinterpret_cast<const BYTE*>(record.data()),
                                                     static_cast<DWORD>(record.size()))}));
    EXPECT_EQ(Minus(before, after), Listing{});
}

} // namespace
} // namespace installer::e2e
