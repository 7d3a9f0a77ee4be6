#pragma once

// System DLLs that Windows' own DLLs load by bare name while the program runs, loaded
// from the system folder right after the search is narrowed. A later load by bare name
// finds a DLL of that name already loaded and takes it, wherever it would have looked:
// where the system cannot narrow the search (Windows 7 without its update) the
// program's own folder comes first, and Wine resolves its DLLs' imports that way even
// when the search is narrowed.

#include "platform/win32/dll_search.h"

#include <windows.h>

#include <array>

namespace installer::platform::win32 {

inline constexpr std::array kPreloadedDlls = {
    // Themes: user32 loads the theme library by name for the first themed window.
    "uxtheme.dll",
    // Themes: the theme library takes its blending from here by a delayed import while
    // it draws the scroll bars (measured under Wine 8 and Wine 10).
    "msimg32.dll",
    // Themes: the theme library asks the window manager's composition through it.
    "dwmapi.dll",
    // The shell link object keeps a shortcut's properties through the property system.
    "propsys.dll",
    // The shell finds the user's desktop and start menu through the user's profile.
    "userenv.dll",
    // advapi32 loads it by name for random numbers (COM and RPC ask for them).
    "cryptbase.dll",
    // Left out: setupapi and clbcatq are known DLLs (always the system's own); this
    // program sets no file security (ntmarta), starts no other program (apphelp), and
    // loads oleacc itself from the system folder; Wine's user32 imports version before
    // the program's first instruction, beyond anything the program can do.
};

// Loads every DLL of the list that the system has (an older system may lack some) and
// keeps it until the object goes. Make it right after NarrowDllSearch, with the search
// that call put in force.
class PreloadedDlls {
public:
    explicit PreloadedDlls(DllSearch search);
    ~PreloadedDlls();
    PreloadedDlls(const PreloadedDlls&) = delete;
    PreloadedDlls& operator=(const PreloadedDlls&) = delete;

private:
    std::array<HMODULE, kPreloadedDlls.size()> modules_{};
};

} // namespace installer::platform::win32
