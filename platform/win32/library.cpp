#include "platform/win32/library.h"

#include "common/error.h"
#include "common/texts.h"

namespace installer::platform::win32 {

Library::Library(std::string_view name) : name_(name), module_(LoadLibraryA(name_.c_str())) {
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

} // namespace installer::platform::win32
