#pragma once

// The C++ runtime's header in front of every exception object on 32-bit Windows: a
// reference count, then the exception's bookkeeping with the unwinder's header last.
// The runtime fills it in; the program's allocation of exceptions needs its size, and
// its unwinding routine the fields where a handler's findings go.

#include <cstddef>
#include <cstdint>
#include <unwind.h>

namespace installer::runtime {

struct ExceptionBookkeeping {
    const void* type; // the thrown object's type information
    void* destructor;
    void* unexpected_handler;
    void* terminate_handler;
    void* next;
    int handler_count;
    int handler_switch_value;
    const unsigned char* action_record;
    const unsigned char* language_specific_data;
    std::uintptr_t catch_temp;
    void* adjusted; // what the handler receives: the object, or its base class part
    _Unwind_Exception unwinder;
};

struct ExceptionHeader {
    int references;
    ExceptionBookkeeping bookkeeping;
};
static_assert(sizeof(ExceptionHeader) == 96, "the runtime's exception header is 96 bytes");

inline ExceptionBookkeeping* BookkeepingOf(_Unwind_Exception* unwinder) {
    return reinterpret_cast<ExceptionBookkeeping*>(reinterpret_cast<unsigned char*>(unwinder) -
                                                   offsetof(ExceptionBookkeeping, unwinder));
}

// The thrown object follows the header.
inline void* ObjectOf(_Unwind_Exception* unwinder) {
    return reinterpret_cast<unsigned char*>(BookkeepingOf(unwinder)) + sizeof(ExceptionBookkeeping);
}

} // namespace installer::runtime
