#pragma once

// The unwind tables a program carries (.eh_frame) read the way an exception's unwinding
// needs them: which frame description covers a code address. The tables are a list of
// records, each a common part (how the descriptions that point to it encode addresses)
// or a frame description (one function's code range and how to unwind it), ended by a
// record of length zero.

#include <cstdint>

namespace installer::runtime {

struct FoundFrame {
    const unsigned char* description = nullptr; // null: no record covers the address
    std::uintptr_t start = 0;                   // the first address the record covers
};

// Looks for the frame description whose range holds `pc`, from `table` on to the end
// record. Ends the program where the tables use an address encoding it does not read:
// an exception that could not find its frames would end it anyway, later and with less
// to go on.
FoundFrame FindFrame(const unsigned char* table, std::uintptr_t pc);

} // namespace installer::runtime
