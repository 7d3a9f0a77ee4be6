#pragma once

// Where the program takes DLLs from: the system folder, and nowhere else. A package is
// often unpacked into a downloads folder where anyone's files may lie, and the program
// runs with administrator rights: a DLL found beside it would run with those rights.

#include <windows.h>

#include <string_view>

namespace installer::platform::win32 {

enum class DllSearch {
    // Windows 8 and later, and 7 with its update: the loader can be told to search
    // the system folder only, for a DLL and for everything that DLL needs.
    SystemFolderOnly,
    // Older systems: the current folder is taken out of the search, and every DLL the
    // program loads itself is named by its full path in the system folder.
    FullPaths,
};

// What this system's loader offers.
DllSearch AvailableDllSearch();

// Narrows the DLL search of the whole process, and returns the search now in force
// (FullPaths when the system refused the narrowing). Call it first thing, before any
// window, COM or other code loads a DLL.
DllSearch NarrowDllSearch(DllSearch search);

// The DLL `name` (a file name without folder) from the system folder; null when it
// cannot be loaded from there.
HMODULE LoadSystemDll(std::string_view name, DllSearch search);

} // namespace installer::platform::win32
