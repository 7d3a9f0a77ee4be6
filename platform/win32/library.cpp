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

void Library::RaiseMissing(const char* function) const {
    throw Error(texts::Format(texts::Format(texts::kFunctionNotFound, function), name_));
}

const Library* SystemLibraries::Get(std::string_view name) {
    for (const Library& library : loaded_) {
        if (library.Name() == name) {
            return &library;
        }
    }
    if (Failure(name) != nullptr) {
        return nullptr;
    }
    try {
        return &loaded_.emplace_front(name);
    } catch (const Error& error) {
        failed_.push_front({std::string(name), error});
        return nullptr;
    }
}

const Error* SystemLibraries::Failure(std::string_view name) const {
    const auto failed = std::find_if(failed_.begin(), failed_.end(),
                                     [&](const Failed& f) { return f.name == name; });
    return failed != failed_.end() ? &failed->error : nullptr;
}

} // namespace installer::platform::win32
