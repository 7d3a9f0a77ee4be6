#pragma once

// A function's handler table, as its unwinding routine reads it: for each call that
// may raise, where the code that cleans up or handles lies (its landing pad) and the
// list of actions there (handlers for a type, a cleanup, the types a function of older
// C++ lets pass), and the types the handlers take.

#include "app/frame_table.h"

#include <cstdint>

namespace installer::runtime {

struct HandlerTable {
    std::uintptr_t landing_base = 0; // what landing pads are counted from
    unsigned type_encoding = kEncodingOmitted;
    const unsigned char* types = nullptr; // the end of the list of types, or none
    unsigned call_encoding = 0;
    const unsigned char* calls = nullptr;
    const unsigned char* actions = nullptr; // where the calls end
};

// Reads the table's header; `function` is where the function begins.
Fault CheckHandlerTable(const unsigned char* table, std::uintptr_t function, HandlerTable& read);

struct CallEntry {
    std::uintptr_t start = 0; // from the function's start
    std::uintptr_t length = 0;
    std::uintptr_t landing = 0; // the landing pad's address, or none
    std::uintptr_t action = 0;  // one past the first action's offset, or none: a cleanup
};

// Reads the call entry at `at` (from table.calls on, up to table.actions).
CallEntry ReadCall(const HandlerTable& table, const unsigned char*& at);

struct Action {
    std::intptr_t filter = 0;            // a type's index, 0 a cleanup, < 0 the types let pass
    const unsigned char* next = nullptr; // the next action, or none
};
Action ReadAction(const unsigned char* record);

// The type information a handler's index names; none (0) for a handler of every
// exception.
Fault CheckHandlerType(const HandlerTable& table, std::uintptr_t index, std::uintptr_t& type);

// The first of the indices (ended by 0) of the types that a negative filter lets pass.
const unsigned char* AllowedTypes(const HandlerTable& table, std::intptr_t filter);

} // namespace installer::runtime
