#pragma once

// The unwind tables a program carries (.eh_frame) read the way an exception's unwinding
// needs them: which frame description covers a code address, and what its common
// record says. The tables are a list of records, each a common part (how the
// descriptions that point to it encode addresses, which routine unwinds them, the
// first unwinding instructions) or a frame description (one function's code range and
// the instructions that say how to unwind it), ended by a record of length zero.
//
// Where the tables use an encoding these readers do not know, they end the program:
// an exception that could not find its frames would end it anyway, later and with less
// to go on. The Check functions say why instead, so that the program's own tables can
// be held to what these readers know before it ships; the readers end the program on
// the same findings.

#include <cstddef>
#include <cstdint>

namespace installer::runtime {

constexpr unsigned kEncodingOmitted = 0xFF;

// What makes a table unreadable for these readers.
enum class Fault : unsigned char {
    None,
    Encoding,     // an address encoding of unknown format or base
    Augmentation, // a common record's augmentation or version not known
    Wide,         // a record of the 64-bit format
    Instruction,  // an unwinding instruction or expression operation not known
    Register,     // a register number past the known ones
    Nesting,      // rules remembered deeper, or restored more often, than they can be
    Overrun,      // instructions or values that run past their record's end
    Types,        // a handler's type not in the handler table's list of types
};

// Whether values of `encoding` can be read (kEncodingOmitted is not a value's).
Fault CheckEncoding(unsigned encoding);

// A value of an address encoding at `at`, with its base applied (and read through
// where the encoding says the value is the address of the pointer); `at` moves past it.
// The encoding is one CheckEncoding accepts: the readers check each where they find it.
std::uintptr_t ReadEncoded(unsigned encoding, const unsigned char*& at);
std::uintptr_t ReadUnsignedLeb128(const unsigned char*& at);
std::intptr_t ReadSignedLeb128(const unsigned char*& at);
// The bytes one value of a fixed-size encoding takes; 0 for a variable-length one.
std::size_t EncodedSize(unsigned encoding);

struct CommonRecord {
    std::uintptr_t code_alignment = 1;
    std::intptr_t data_alignment = 1;
    unsigned return_address_column = 0;
    unsigned address_encoding = 0;                  // of the descriptions' code addresses
    unsigned data_area_encoding = kEncodingOmitted; // of their handler tables
    std::uintptr_t personality = 0;                 // the unwinding routine, or none,
    bool personality_indirect = false;              // or the address of a pointer to it
    bool augmented = false;                         // descriptions carry augmentation data
    const unsigned char* instructions = nullptr;
    const unsigned char* end = nullptr;
};

// Reads the common record that starts at `record` (its length field).
CommonRecord ReadCommon(const unsigned char* record);
Fault CheckCommon(const unsigned char* record, CommonRecord& common);

struct FoundFrame {
    const unsigned char* description = nullptr; // null: no record covers the address
    std::uintptr_t start = 0;                   // the first address the record covers
};

// Looks for the frame description whose range holds `pc`, from `table` on to the end
// record.
FoundFrame FindFrame(const unsigned char* table, std::uintptr_t pc);

// The parts of a frame description (found by FindFrame) that unwinding needs.
struct Description {
    CommonRecord common;
    std::uintptr_t start = 0;
    std::uintptr_t range = 0;
    std::uintptr_t data_area = 0; // the function's handler table, or none
    const unsigned char* instructions = nullptr;
    const unsigned char* end = nullptr;
};
Description ReadDescription(const unsigned char* description);
Fault CheckDescription(const unsigned char* description, Description& read);

} // namespace installer::runtime
