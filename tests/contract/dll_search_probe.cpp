// dll_search_probe HOW NAME: loads the DLL NAME in one of the ways below and exits 0
// when it was loaded, 1 when not (2 for a wrong command line). The tests start it from
// a folder that holds a DLL of their own beside it, as a planted DLL would lie.
//
//   plain            LoadLibraryA(NAME), the process as Windows starts it
//   narrowed         the program's start-up narrowing first, then LoadLibraryA(NAME)
//   library          the program's loader of system DLLs (no narrowing)
//   full-paths       the narrowing and the loader of systems without the narrowing call
//
// and these, which load NAME by bare name late, as a system DLL would, and exit 0 when
// the copy beside the probe was loaded, 1 when another, 3 when none:
//
//   late-full-paths            after the narrowing of systems without the narrowing call
//   late-full-paths-preloaded  the same, with the program's early loads between

#include "platform/win32/dll_search.h"
#include "platform/win32/library.h"
#include "platform/win32/preloaded_dlls.h"

#include <windows.h>

#include <optional>
#include <string>

namespace {

// The folder of a module's file (the program's for null), in the loader's spelling.
std::string FolderOf(HMODULE module) {
    char path[MAX_PATH] = {};
    const DWORD length = GetModuleFileNameA(module, path, MAX_PATH);
    const std::string file(path, length);
    std::string folder = file.substr(0, file.find_last_of('\\'));
    CharLowerA(folder.data());
    return folder;
}

} // namespace

int main(int argc, char** argv) {
    using namespace installer::platform::win32;
    if (argc != 3) {
        return 2;
    }
    const std::string how = argv[1];
    const char* name = argv[2];
    if (how == "plain") {
        return LoadLibraryA(name) != nullptr ? 0 : 1;
    }
    if (how == "narrowed") {
        NarrowDllSearch(AvailableDllSearch());
        return LoadLibraryA(name) != nullptr ? 0 : 1;
    }
    if (how == "library") {
        try {
            const Library library(name);
            return 0;
        } catch (...) {
            return 1;
        }
    }
    if (how == "full-paths") {
        NarrowDllSearch(DllSearch::FullPaths);
        return LoadSystemDll(name, DllSearch::FullPaths) != nullptr ? 0 : 1;
    }
    if (how == "late-full-paths" || how == "late-full-paths-preloaded") {
        NarrowDllSearch(DllSearch::FullPaths);
        std::optional<PreloadedDlls> preloaded;
        if (how == "late-full-paths-preloaded") {
            preloaded.emplace(DllSearch::FullPaths);
        }
        HMODULE module = LoadLibraryA(name);
        if (module == nullptr) {
            return 3;
        }
        return FolderOf(module) == FolderOf(nullptr) ? 0 : 1;
    }
    return 2;
}
