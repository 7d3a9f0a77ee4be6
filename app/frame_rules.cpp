#include "app/frame_rules.h"

#include <cstdlib>
#include <cstring>

namespace installer::runtime {
namespace {

std::uintptr_t LoadWord(std::uintptr_t address) {
    std::uintptr_t value;
    std::memcpy(&value, reinterpret_cast<const void*>(address), sizeof value);
    return value;
}

unsigned Register(std::uintptr_t number) {
    if (number >= kFrameRegisters) {
        std::abort();
    }
    return static_cast<unsigned>(number);
}

// The few operations compilers write into these expressions for a function that
// aligns its own stack: a register plus an offset, read through, plus a constant.
// Where nothing is read (kRead false) the operations are only checked: every register
// and every word read counts as zero.
template <bool kRead>
Fault Evaluate(const unsigned char* expression, const std::uintptr_t* registers, bool push_frame,
               std::uintptr_t frame, std::uintptr_t& result) {
    std::uintptr_t stack[8];
    unsigned depth = 0;
    if (push_frame) {
        stack[depth++] = frame;
    }
    const unsigned char* at = expression;
    const std::uintptr_t length = ReadUnsignedLeb128(at);
    const unsigned char* end = at + length;
    while (at < end) {
        const unsigned op = *at++;
        if (op >= 0x70 && op <= 0x8F) { // the value of a register plus an offset
            const std::intptr_t offset = ReadSignedLeb128(at);
            const unsigned r = op - 0x70;
            if (depth == 8) {
                return Fault::Nesting;
            }
            if (r >= kFrameRegisters) {
                return Fault::Register;
            }
            stack[depth++] = (kRead ? registers[r] : 0) + static_cast<std::uintptr_t>(offset);
        } else if (op >= 0x30 && op <= 0x4F) { // a small constant
            if (depth == 8) {
                return Fault::Nesting;
            }
            stack[depth++] = op - 0x30;
        } else if (op == 0x06 && depth > 0) { // read through
            stack[depth - 1] = kRead ? LoadWord(stack[depth - 1]) : 0;
        } else if (op == 0x23 && depth > 0) { // plus a constant
            stack[depth - 1] += ReadUnsignedLeb128(at);
        } else if (op == 0x22 && depth > 1) { // plus
            --depth;
            stack[depth - 1] += stack[depth];
        } else if (op == 0x1C && depth > 1) { // minus
            --depth;
            stack[depth - 1] -= stack[depth];
        } else {
            return Fault::Instruction;
        }
    }
    if (depth == 0) {
        return Fault::Instruction;
    }
    if (at != end) {
        return Fault::Overrun;
    }
    result = stack[depth - 1];
    return Fault::None;
}

std::uintptr_t Evaluate(const unsigned char* expression, const std::uintptr_t* registers,
                        bool push_frame, std::uintptr_t frame) {
    std::uintptr_t result;
    if (Evaluate<true>(expression, registers, push_frame, frame, result) != Fault::None) {
        std::abort();
    }
    return result;
}

// A register number read from the instructions: one past the known ones is a fault,
// and register 0 stands in for it until the instructions stop.
unsigned ReadRegister(const unsigned char*& at, Fault& fault) {
    const std::uintptr_t number = ReadUnsignedLeb128(at);
    if (number >= kFrameRegisters) {
        fault = Fault::Register;
        return 0;
    }
    return static_cast<unsigned>(number);
}

// What the instructions from `at` to `end` do to `rules`, for the addresses before
// `pc`; `initial` is what a restore goes back to.
Fault Execute(const unsigned char* at, const unsigned char* end, const Description& description,
              std::uintptr_t pc, const FrameRules& initial, FrameRules& rules) {
    const CommonRecord& common = description.common;
    std::uintptr_t location = description.start;
    FrameRules remembered[8];
    unsigned remembered_count = 0;
    Fault fault = Fault::None;
    while (fault == Fault::None && at < end && location < pc) {
        const unsigned op = *at++;
        const unsigned low = op & 0x3F;
        if (op >= 0x80 && low >= kFrameRegisters) { // an offset or a restore
            return Fault::Register;
        }
        switch (op >> 6) {
        case 1: // advance
            location += low * common.code_alignment;
            continue;
        case 2: { // offset
            RegisterRule& rule = rules.registers[low];
            rule.kind = RegisterRule::Kind::AtOffset;
            rule.offset =
                static_cast<std::intptr_t>(ReadUnsignedLeb128(at)) * common.data_alignment;
            continue;
        }
        case 3: // restore
            rules.registers[low] = initial.registers[low];
            continue;
        default:
            break;
        }
        switch (op) {
        case 0x00: // nothing
            break;
        case 0x01: // set the location
            location = ReadEncoded(common.address_encoding & 0x7F, at);
            break;
        case 0x02:
            location += *at++ * common.code_alignment;
            break;
        case 0x03: {
            std::uint16_t delta;
            std::memcpy(&delta, at, 2);
            at += 2;
            location += delta * common.code_alignment;
            break;
        }
        case 0x04: {
            std::uint32_t delta;
            std::memcpy(&delta, at, 4);
            at += 4;
            location += delta * common.code_alignment;
            break;
        }
        case 0x05:   // offset, with the register as a number of its own
        case 0x11:   // the same, with a signed offset
        case 0x2F: { // the same, with the offset negated
            RegisterRule& rule = rules.registers[ReadRegister(at, fault)];
            rule.kind = RegisterRule::Kind::AtOffset;
            std::intptr_t factor = op == 0x11 ? ReadSignedLeb128(at)
                                              : static_cast<std::intptr_t>(ReadUnsignedLeb128(at));
            if (op == 0x2F) {
                factor = -factor;
            }
            rule.offset = factor * common.data_alignment;
            break;
        }
        case 0x06: { // restore, the register as a number
            const unsigned r = ReadRegister(at, fault);
            rules.registers[r] = initial.registers[r];
            break;
        }
        case 0x07: // undefined
            rules.registers[ReadRegister(at, fault)].kind = RegisterRule::Kind::Undefined;
            break;
        case 0x08: // the same value
            rules.registers[ReadRegister(at, fault)] = RegisterRule{};
            break;
        case 0x09: { // in another register
            RegisterRule& rule = rules.registers[ReadRegister(at, fault)];
            rule.kind = RegisterRule::Kind::InRegister;
            rule.other = ReadRegister(at, fault);
            break;
        }
        case 0x0A: // remember the rules
            if (remembered_count == 8) {
                return Fault::Nesting;
            }
            remembered[remembered_count++] = rules;
            break;
        case 0x0B: { // back to the rules remembered; the argument bytes stay
            if (remembered_count == 0) {
                return Fault::Nesting;
            }
            const std::uintptr_t argument_bytes = rules.argument_bytes;
            rules = remembered[--remembered_count];
            rules.argument_bytes = argument_bytes;
            break;
        }
        case 0x0C: // frame address: register and offset
            rules.frame_register = ReadRegister(at, fault);
            rules.frame_offset = static_cast<std::intptr_t>(ReadUnsignedLeb128(at));
            rules.frame_expression = nullptr;
            break;
        case 0x12: // the same, the offset signed and scaled
            rules.frame_register = ReadRegister(at, fault);
            rules.frame_offset = ReadSignedLeb128(at) * common.data_alignment;
            rules.frame_expression = nullptr;
            break;
        case 0x0D: // frame address: register
            rules.frame_register = ReadRegister(at, fault);
            rules.frame_expression = nullptr;
            break;
        case 0x0E: // frame address: offset
            rules.frame_offset = static_cast<std::intptr_t>(ReadUnsignedLeb128(at));
            break;
        case 0x13: // the same, signed and scaled
            rules.frame_offset = ReadSignedLeb128(at) * common.data_alignment;
            break;
        case 0x0F: { // frame address: an expression
            rules.frame_expression = at;
            const std::uintptr_t length = ReadUnsignedLeb128(at);
            at += length;
            break;
        }
        case 0x10: { // kept where an expression says
            RegisterRule& rule = rules.registers[ReadRegister(at, fault)];
            rule.kind = RegisterRule::Kind::AtExpression;
            rule.expression = at;
            const std::uintptr_t length = ReadUnsignedLeb128(at);
            at += length;
            break;
        }
        case 0x2E: // bytes of arguments pushed
            rules.argument_bytes = ReadUnsignedLeb128(at);
            break;
        default:
            return Fault::Instruction;
        }
    }
    return fault != Fault::None || at <= end ? fault : Fault::Overrun;
}

// The common record's instructions apply from the function's first byte on.
Fault Rules(const Description& description, std::uintptr_t pc, FrameRules& rules) {
    FrameRules initial;
    const Fault common = Execute(description.common.instructions, description.common.end,
                                 description, ~std::uintptr_t{0}, initial, initial);
    if (common != Fault::None) {
        return common;
    }
    rules = initial;
    return Execute(description.instructions, description.end, description, pc, initial, rules);
}

} // namespace

Fault CheckRules(const Description& description, std::uintptr_t pc, FrameRules& rules) {
    const Fault instructions = Rules(description, pc, rules);
    if (instructions != Fault::None) {
        return instructions;
    }
    // The expressions are read only where a frame is unwound (and end the program
    // there on the same findings): checked here, ahead.
    std::uintptr_t ignored;
    if (rules.frame_expression != nullptr) {
        const Fault frame = Evaluate<false>(rules.frame_expression, nullptr, false, 0, ignored);
        if (frame != Fault::None) {
            return frame;
        }
    }
    for (const RegisterRule& rule : rules.registers) {
        if (rule.kind == RegisterRule::Kind::AtExpression) {
            const Fault kept = Evaluate<false>(rule.expression, nullptr, true, 0, ignored);
            if (kept != Fault::None) {
                return kept;
            }
        }
    }
    return Fault::None;
}

FrameRules RulesAt(const Description& description, std::uintptr_t pc) {
    FrameRules rules;
    if (Rules(description, pc, rules) != Fault::None) {
        std::abort();
    }
    return rules;
}

std::uintptr_t FrameAddress(const FrameRules& rules, const std::uintptr_t* registers) {
    if (rules.frame_expression != nullptr) {
        return Evaluate(rules.frame_expression, registers, false, 0);
    }
    return registers[rules.frame_register] + static_cast<std::uintptr_t>(rules.frame_offset);
}

bool CallerRegisters(const FrameRules& rules, unsigned return_address_column,
                     unsigned stack_register, const std::uintptr_t* registers,
                     std::uintptr_t* caller) {
    const std::uintptr_t frame = FrameAddress(rules, registers);
    for (unsigned r = 0; r < kFrameRegisters; ++r) {
        const RegisterRule& rule = rules.registers[r];
        switch (rule.kind) {
        case RegisterRule::Kind::Unchanged:
        case RegisterRule::Kind::Undefined:
            caller[r] = r == stack_register ? frame : registers[r];
            break;
        case RegisterRule::Kind::AtOffset:
            caller[r] = LoadWord(frame + static_cast<std::uintptr_t>(rule.offset));
            break;
        case RegisterRule::Kind::AtExpression:
            caller[r] = LoadWord(Evaluate(rule.expression, registers, true, frame));
            break;
        case RegisterRule::Kind::InRegister:
            caller[r] = registers[rule.other];
            break;
        }
    }
    return Register(return_address_column) < kFrameRegisters &&
           rules.registers[return_address_column].kind != RegisterRule::Kind::Undefined;
}

} // namespace installer::runtime
