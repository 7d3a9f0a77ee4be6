#include "tests/e2e/driver/driver.h"

#include <cstdlib>

#include <gtest/gtest.h>

namespace installer::e2e {

namespace {
constexpr char kScratchRoot[] = "C:\\installer-tests\\";
}

void MakeFolders(std::string_view path) {
    std::string built;
    std::size_t start = 0;
    while (start < path.size()) {
        std::size_t end = path.find('\\', start);
        if (end == std::string_view::npos) {
            end = path.size();
        }
        built = std::string(path.substr(0, end));
        if (built.size() > 2) { // "C:" is no folder to create
            CreateDirectoryA(built.c_str(), nullptr);
        }
        start = end + 1;
    }
    if (!FolderExists(path)) {
        throw DriverError("cannot create folder " + std::string(path));
    }
}

bool FolderExists(std::string_view path) {
    DWORD attributes = GetFileAttributesA(std::string(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

void RemoveTree(std::string_view path) {
    std::string folder(path);
    if (!folder.empty() && folder.back() == '\\') {
        folder.pop_back();
    }
    WIN32_FIND_DATAA found{};
    platform::win32::UniqueFind find(FindFirstFileA((folder + "\\*").c_str(), &found));
    if (find) {
        do {
            std::string name = found.cFileName;
            if (name == "." || name == "..") {
                continue;
            }
            std::string inner = folder + "\\" + name;
            if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
                RemoveTree(inner);
            } else {
                SetFileAttributesA(inner.c_str(), FILE_ATTRIBUTE_NORMAL);
                DeleteFileA(inner.c_str());
            }
        } while (FindNextFileA(find.get(), &found));
    }
    find.reset();
    RemoveDirectoryA(folder.c_str());
}

ScratchFolder::ScratchFolder(std::string_view name)
    : path_(std::string(kScratchRoot) + std::string(name) + "\\") {
    RemoveTree(path_);
    MakeFolders(path_.substr(0, path_.size() - 1));
}

ScratchFolder::~ScratchFolder() {
    RemoveTree(path_);
    RemoveDirectoryA(std::string(kScratchRoot).c_str()); // only when no other test uses it
}

std::string WindowsPath(std::string hostPath) {
    if (!hostPath.empty() && hostPath.front() == '/') {
        hostPath = "Z:" + hostPath;
    }
    for (char& c : hostPath) {
        if (c == '/') {
            c = '\\';
        }
    }
    return hostPath;
}

std::string BuiltInstaller() {
    // The build names it by its host path; a run over the shipped bytes names those.
    if (const char* shipped = std::getenv("ZANDORIK_INSTALLER"); shipped && *shipped) {
        return WindowsPath(shipped);
    }
    return WindowsPath(INSTALLER_EXE);
}

std::string ProgramFolder() {
    char path[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string folder(path);
    return folder.substr(0, folder.rfind('\\') + 1);
}

std::string OutputFolder() {
    // The build names it by its host path.
    return WindowsPath(INSTALLER_TEST_OUTPUT "/");
}

std::string CurrentTestName() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    return std::string(info->test_suite_name()) + "." + info->name();
}

} // namespace installer::e2e
