#pragma once

// A function of a loaded module, taken by name rather than imported.

#include <windows.h>

namespace installer::platform::win32 {

// The function `name` of `module` as `Function`, which must be its exact pointer type
// with its calling convention: take it from the declaration, decltype(&::Name). Null
// when the module has no such function.
template <typename Function> Function ModuleFunction(HMODULE module, const char* name) {
    // Through void*: the pointer types of GetProcAddress and of the function differ.
    return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

} // namespace installer::platform::win32
