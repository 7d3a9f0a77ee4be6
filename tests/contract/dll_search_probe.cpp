// dll_search_probe HOW NAME: loads the DLL NAME in one of the ways below and exits 0
// when it was loaded, 1 when not (2 for a wrong command line). The tests start it from
// a folder that holds a DLL of their own beside it, as a planted DLL would lie.
//
//   plain            LoadLibraryA(NAME), the process as Windows starts it
//   narrowed         the program's start-up narrowing first, then LoadLibraryA(NAME)
//   library          the program's loader of system DLLs (no narrowing)
//   full-paths       the narrowing and the loader of systems without the narrowing call

#include "platform/win32/dll_search.h"
#include "platform/win32/library.h"

#include <windows.h>

#include <string>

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
    return 2;
}
