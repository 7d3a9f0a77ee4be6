#pragma once

// The unwinding instructions of a frame description, carried out: where a function's
// caller kept its registers at a given code address, and how the caller's registers
// follow from the function's.

#include "app/frame_table.h"

#include <cstdint>

namespace installer::runtime {

// Registers by their numbers in the tables; a 32-bit x86 program uses 0 to 8 (eax, ecx,
// edx, ebx, esp, ebp, esi, edi, eip).
constexpr unsigned kFrameRegisters = 17;

struct RegisterRule {
    enum class Kind : unsigned char {
        Unchanged,    // the caller's value is the function's
        AtOffset,     // kept at the frame address plus `offset`
        AtExpression, // kept at the address `expression` computes from the frame address
        InRegister,   // in the function's register `other`
        Undefined,    // not recoverable (the return address of the outermost frame)
    };
    Kind kind = Kind::Unchanged;
    std::intptr_t offset = 0;
    const unsigned char* expression = nullptr;
    unsigned other = 0;
};

struct FrameRules {
    RegisterRule registers[kFrameRegisters];
    // The frame address: a register plus an offset, or what an expression computes.
    unsigned frame_register = 0;
    std::intptr_t frame_offset = 0;
    const unsigned char* frame_expression = nullptr;
    // Bytes of arguments pushed for the call at this address.
    std::uintptr_t argument_bytes = 0;
};

// The rules in effect at `pc` (a return address into the function: the instructions
// for the addresses before it count).
FrameRules RulesAt(const Description& description, std::uintptr_t pc);
// The same, saying why where the instructions, or the expressions of the rules they
// leave at `pc`, are not known.
Fault CheckRules(const Description& description, std::uintptr_t pc, FrameRules& rules);

// The frame address, from the function's registers.
std::uintptr_t FrameAddress(const FrameRules& rules, const std::uintptr_t* registers);

// The caller's registers from the function's, reading what the function saved. The
// stack register is the frame address unless a rule says otherwise. False where the
// return address is not recoverable: the outermost frame.
bool CallerRegisters(const FrameRules& rules, unsigned return_address_column,
                     unsigned stack_register, const std::uintptr_t* registers,
                     std::uintptr_t* caller);

} // namespace installer::runtime
