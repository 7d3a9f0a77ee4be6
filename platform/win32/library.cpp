#include "platform/win32/library.h"

#include "common/error.h"
#include "common/texts.h"
#include "platform/win32/dll_search.h"

#include <algorithm>

namespace installer::platform::win32 {

Library::Library(std::string_view name)
    : name_(name), module_(LoadSystemDll(name_, AvailableDllSearch())) {
    if (module_ == nullptr) {
        throw Error(texts::Format(texts::kLibraryNotLoaded, name_));
    }
}

Library::~Library() {
    FreeLibrary(module_);
}

FARPROC Library::Find(const char* name) const {
    FARPROC function = GetProcAddress(module_, name);
    if (function == nullptr) {
        throw Error(texts::Format(texts::Format(texts::kFunctionNotFound, name), name_));
    }
    return function;
}

const Library* SystemLibraries::Get(std::string_view name) {
    for (const Library& library : loaded_) {
        if (library.Name() == name) {
            return &library;
        }
    }
    if (std::find(failed_.begin(), failed_.end(), name) != failed_.end()) {
        return nullptr;
    }
    try {
        return &loaded_.emplace_front(name);
    } catch (...) {
        failed_.emplace_front(name);
        throw;
    }
}

} // namespace installer::platform::win32
