// What the C++ runtime would otherwise bring along for failures this program never
// reports through it. A static runtime links whatever the library's own handlers
// reference; defining them here keeps those parts out of Install.exe.

#include "common/error.h"

#include <cstdlib>
#include <new>
#include <string>

namespace __gnu_cxx {

// The library's handler prints the type of an uncaught exception, which needs its
// whole name demangler. Every handler of ours catches what it raises, so an uncaught
// exception is a fault of the program: end it at once.
void __verbose_terminate_handler() {
    std::abort();
}

} // namespace __gnu_cxx

// The library raises its own failures (a container index out of range, a text grown
// beyond its limit) through these; its versions build the standard exception types,
// which carry a second string implementation. The program's handlers show any error
// they catch, so these raise the program's one error type with the library's text.
namespace std {

[[noreturn]] void __throw_length_error(const char* what) {
    throw installer::Error(what);
}
[[noreturn]] void __throw_logic_error(const char* what) {
    throw installer::Error(what);
}
[[noreturn]] void __throw_out_of_range(const char* what) {
    throw installer::Error(what);
}
[[noreturn]] void __throw_out_of_range_fmt(const char* what, ...) {
    throw installer::Error(what);
}
[[noreturn]] void __throw_invalid_argument(const char* what) {
    throw installer::Error(what);
}

// Memory that cannot be had stays the library's own failure.
[[noreturn]] void __throw_bad_alloc() {
    throw std::bad_alloc();
}
[[noreturn]] void __throw_bad_array_new_length() {
    throw std::bad_array_new_length();
}

} // namespace std
