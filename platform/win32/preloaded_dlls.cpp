#include "platform/win32/preloaded_dlls.h"

namespace installer::platform::win32 {

PreloadedDlls::PreloadedDlls(DllSearch search) {
    for (std::size_t i = 0; i < kPreloadedDlls.size(); ++i) {
        // Narrowed, by name through that search, as the system's DLLs will ask for
        // them; otherwise by the full path in the system folder. A DLL this system
        // lacks stays null: nothing will ask for it.
        modules_[i] = search == DllSearch::SystemFolderOnly
                          ? LoadLibraryExA(kPreloadedDlls[i], nullptr, 0)
                          : LoadSystemDll(kPreloadedDlls[i], search);
    }
}

PreloadedDlls::~PreloadedDlls() {
    for (HMODULE module : modules_) {
        if (module != nullptr) {
            FreeLibrary(module);
        }
    }
}

} // namespace installer::platform::win32
