#pragma once

// A system DLL loaded when it is first needed rather than when the program starts,
// and the functions taken from it. The program's way to its licence window needs
// neither the shell nor the common controls, and loading them costs time and memory.

#include <windows.h>

#include <string>
#include <string_view>

namespace installer::platform::win32 {

class Library {
public:
    // Raises when the DLL cannot be loaded.
    explicit Library(std::string_view name);
    ~Library();
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;

    const std::string& Name() const { return name_; }

    // The function `name` as `Function`, which must be its exact pointer type with its
    // calling convention: take it from the declaration, decltype(&::Name). Raises when
    // the DLL has no such function.
    template <typename Function> Function Get(const char* name) const {
        // Through void*: the pointer types of GetProcAddress and of the function differ.
        return reinterpret_cast<Function>(reinterpret_cast<void*>(Find(name)));
    }

private:
    FARPROC Find(const char* name) const;

    std::string name_;
    HMODULE module_;
};

} // namespace installer::platform::win32
