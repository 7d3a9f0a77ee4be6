#pragma once

// A system DLL loaded when it is first needed rather than when the program starts,
// and the functions taken from it. The program's way to its licence window needs
// neither the shell nor the common controls, and loading them costs time and memory.
// Only the system folder's DLLs are loaded (dll_search.h).

#include "common/error.h"
#include "platform/win32/module_function.h"

#include <windows.h>

#include <forward_list>
#include <string>
#include <string_view>

namespace installer::platform::win32 {

class Library {
public:
    // `name` is a file name without folder, taken from the system folder. Raises when
    // the DLL cannot be loaded.
    explicit Library(std::string_view name);
    ~Library();
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;

    const std::string& Name() const { return name_; }

    // The function `name` as `Function`, which must be its exact pointer type with its
    // calling convention: take it from the declaration, decltype(&::Name). Raises when
    // the DLL has no such function.
    template <typename Function> Function Get(const char* name) const {
        const auto function = ModuleFunction<Function>(module_, name);
        if (function == nullptr) {
            RaiseMissing(name);
        }
        return function;
    }

private:
    [[noreturn]] void RaiseMissing(const char* function) const;

    std::string name_;
    HMODULE module_;
};

// The system DLLs a process loaded late, each loaded once and kept until this object
// goes. Its owner makes it before COM and the windows, so that it outlives every
// object and window those DLLs made.
class SystemLibraries {
public:
    SystemLibraries() = default;
    SystemLibraries(const SystemLibraries&) = delete;
    SystemLibraries& operator=(const SystemLibraries&) = delete;

    // The DLL `name`, loaded on the first request and kept; null on every request
    // when it cannot be loaded, which is tried once. Null rather than an error: every
    // feature that finds its DLL missing stays off, and which of them tells the user
    // is the toolkit's choice (Application::SystemLibrary).
    const Library* Get(std::string_view name);
    // Why the DLL `name` could not be loaded, or null while no request found it
    // missing.
    const Error* Failure(std::string_view name) const;

private:
    struct Failed {
        std::string name;
        Error error;
    };

    std::forward_list<Library> loaded_;
    std::forward_list<Failed> failed_;
};

} // namespace installer::platform::win32
