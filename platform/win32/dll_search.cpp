#include "platform/win32/dll_search.h"

#include "platform/win32/module_function.h"

#include <string>

namespace installer::platform::win32 {

namespace {

using SetDefaultDllDirectoriesFunction = BOOL(WINAPI*)(DWORD);

// Looked up rather than imported: without it the program must still start.
SetDefaultDllDirectoriesFunction SetDefaultDllDirectoriesOfKernel() {
    HMODULE kernel = GetModuleHandleA("kernel32.dll");
    if (kernel == nullptr) {
        return nullptr;
    }
    return ModuleFunction<SetDefaultDllDirectoriesFunction>(kernel, "SetDefaultDllDirectories");
}

} // namespace

DllSearch AvailableDllSearch() {
    return SetDefaultDllDirectoriesOfKernel() != nullptr ? DllSearch::SystemFolderOnly
                                                         : DllSearch::FullPaths;
}

DllSearch NarrowDllSearch(DllSearch search) {
    if (search == DllSearch::SystemFolderOnly) {
        const auto narrow = SetDefaultDllDirectoriesOfKernel();
        if (narrow != nullptr && narrow(LOAD_LIBRARY_SEARCH_SYSTEM32)) {
            return DllSearch::SystemFolderOnly;
        }
    }
    // Keeps the current folder out; the program's own folder stays in the search, so
    // every DLL loaded later is named by its full path.
    SetDllDirectoryA("");
    return DllSearch::FullPaths;
}

HMODULE LoadSystemDll(std::string_view name, DllSearch search) {
    const std::string file(name);
    if (file.find_first_of("\\/:") != std::string::npos) {
        return nullptr; // a bare name only: the folder is always the system's
    }
    if (search == DllSearch::SystemFolderOnly) {
        return LoadLibraryExA(file.c_str(), nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    }
    char folder[MAX_PATH] = {};
    const UINT length = GetSystemDirectoryA(folder, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) {
        return nullptr;
    }
    // With the full path, the DLL's own imports are looked for beside it first, in
    // the system folder, not beside the program.
    const std::string path = std::string(folder, length) + '\\' + file;
    return LoadLibraryExA(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}

} // namespace installer::platform::win32
