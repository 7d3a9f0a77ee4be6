#include "app/frame_rules.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace installer::runtime {
namespace {

// Register numbers of a 32-bit x86 program, as the tables number them.
constexpr unsigned kEbx = 3, kEsp = 4, kEbp = 5, kEip = 8;

// The size of a saved register: 4 bytes in the program; the tests run natively too.
constexpr int kWord = sizeof(std::uintptr_t);

// A small signed number as its one-byte encoding.
constexpr unsigned char Signed(int value) {
    return static_cast<unsigned char>(value & 0x7F);
}

// A frame description with the common part a 32-bit compiler writes (frame address
// esp + 4, the return address just below it) and `instructions` of its own, for a
// function starting at 0x1000.
struct Function {
    std::vector<unsigned char> common{0x0C, kEsp, kWord, 0x80 | kEip, 1};
    std::vector<unsigned char> instructions;
    std::size_t beyond = 0; // bytes after the record's end: the next record's

    Description Described() const {
        Description d;
        d.common.code_alignment = 1;
        d.common.data_alignment = -kWord;
        d.common.return_address_column = kEip;
        d.common.instructions = common.data();
        d.common.end = common.data() + common.size();
        d.start = 0x1000;
        d.range = 0x100;
        d.instructions = instructions.data();
        d.end = instructions.data() + instructions.size() - beyond;
        return d;
    }
};

TEST(FrameRules, TheRulesInEffectFollowTheInstructionsUpToTheAddress) {
    Function f;
    // clang-format off
    f.instructions = {
        0x41,                     // at 0x1001 (after push ebp):
        0x0E, 2 * kWord,          //   frame address esp + 8
        0x80 | kEbp, 2,           //   ebp kept at frame - 8
        0x42,                     // at 0x1003 (after mov ebp, esp):
        0x0D, kEbp,               //   frame address ebp + 8
        0x4A,                     // at 0x100D:
        0x2E, 12,                 //   12 bytes of arguments pushed
        0x0A,                     //   remember
        0x80 | kEbx, 3,           //   ebx kept at frame - 12
        0x44,                     // at 0x1011 (the epilogue):
        0xC0 | kEbx,              //   ebx as on entry
        0x0B,                     //   back to what was remembered
        0x0C, kEsp, kWord,        //   frame address esp + 4
    };
    // clang-format on
    const Description d = f.Described();
    struct Case {
        std::uintptr_t pc;
        unsigned frame_register;
        std::intptr_t frame_offset;
        bool ebp_kept;
        bool ebx_kept;
        std::uintptr_t argument_bytes;
    };
    const Case cases[] = {
        {0x1001, kEsp, kWord, false, false, 0}, // only the common part's rules before 0x1001
        {0x1002, kEsp, 2 * kWord, true, false, 0}, {0x1003, kEsp, 2 * kWord, true, false, 0},
        {0x1004, kEbp, 2 * kWord, true, false, 0}, {0x100E, kEbp, 2 * kWord, true, true, 12},
        {0x1012, kEsp, kWord, true, false, 12}, // the argument bytes outlive the restore
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pc);
        const FrameRules rules = RulesAt(d, c.pc);
        EXPECT_EQ(rules.frame_register, c.frame_register);
        EXPECT_EQ(rules.frame_offset, c.frame_offset);
        EXPECT_EQ(rules.registers[kEbp].kind == RegisterRule::Kind::AtOffset, c.ebp_kept);
        EXPECT_EQ(rules.registers[kEbx].kind == RegisterRule::Kind::AtOffset, c.ebx_kept);
        EXPECT_EQ(rules.argument_bytes, c.argument_bytes);
        EXPECT_EQ(rules.registers[kEip].offset, -kWord);
    }
}

// A stack of words the rules read from, at the addresses the registers point to.
std::uintptr_t At(std::vector<std::uintptr_t>& stack, std::size_t index) {
    return reinterpret_cast<std::uintptr_t>(&stack[index]);
}

TEST(FrameRules, TheCallersRegistersAreReadFromWhereTheFunctionKeptThem) {
    Function f;
    f.instructions = {0x41, 0x0E, 2 * kWord, 0x80 | kEbp, 2, 0x42, 0x0D, kEbp};
    std::vector<std::uintptr_t> stack(8);
    // The function's frame: its ebp points at the caller's saved ebp, the return
    // address above it.
    stack[2] = 0xCA11E4; // the caller's ebp
    stack[3] = 0x2345;   // the return address
    std::uintptr_t registers[kFrameRegisters] = {};
    registers[kEbp] = At(stack, 2);
    registers[kEsp] = At(stack, 0);
    registers[kEbx] = 0xB0B;
    std::uintptr_t caller[kFrameRegisters] = {};
    ASSERT_TRUE(CallerRegisters(RulesAt(f.Described(), 0x1010), kEip, kEsp, registers, caller));
    EXPECT_EQ(caller[kEip], 0x2345u);
    EXPECT_EQ(caller[kEbp], 0xCA11E4u);
    EXPECT_EQ(caller[kEsp], At(stack, 4)); // the frame address: above the return address
    EXPECT_EQ(caller[kEbx], 0xB0Bu);       // not kept: unchanged
}

TEST(FrameRules, AFunctionThatAlignsItsStackIsUnwoundByItsExpressions) {
    // As the compiler describes such a function: the frame address read from ebp - 4,
    // ebp kept where ebp points and ebx 12 bytes below.
    Function f;
    f.instructions = {
        // clang-format off
        0x41,
        0x10, kEbp, 2, 0x75, 0x00,               // ebp at [ebp + 0]
        0x10, kEbx, 2, 0x75, Signed(-3 * kWord), // ebx at [ebp - 12]
        0x0F, 3, 0x75, Signed(-kWord), 0x06,     // frame address: [ebp - 4]
        // clang-format on
    };
    std::vector<std::uintptr_t> stack(16);
    stack[10] = 0x2468;       // the return address
    stack[2] = 0xB0B;         // the caller's ebx
    stack[4] = At(stack, 11); // ebp - 4: the frame address
    stack[5] = 0xCA11E4;      // the caller's ebp
    std::uintptr_t registers[kFrameRegisters] = {};
    registers[kEbp] = At(stack, 5);
    registers[kEsp] = At(stack, 0);
    std::uintptr_t caller[kFrameRegisters] = {};
    ASSERT_TRUE(CallerRegisters(RulesAt(f.Described(), 0x1020), kEip, kEsp, registers, caller));
    EXPECT_EQ(caller[kEsp], At(stack, 11));
    EXPECT_EQ(caller[kEip], 0x2468u); // at frame - 4
    EXPECT_EQ(caller[kEbp], 0xCA11E4u);
    EXPECT_EQ(caller[kEbx], 0xB0Bu);
}

TEST(FrameRules, TheOutermostFrameHasNoCaller) {
    Function f;
    f.instructions = {0x41, 0x07, kEip}; // the return address undefined
    std::vector<std::uintptr_t> stack(4);
    std::uintptr_t registers[kFrameRegisters] = {};
    registers[kEsp] = At(stack, 0);
    std::uintptr_t caller[kFrameRegisters] = {};
    EXPECT_FALSE(CallerRegisters(RulesAt(f.Described(), 0x1010), kEip, kEsp, registers, caller));
}

TEST(FrameRules, EndsTheProgramOnAnInstructionItDoesNotKnow) {
    Function f;
    f.instructions = {0x41, 0x16, kEbx, 0}; // a value computed by an expression
    const Description d = f.Described();
    EXPECT_DEATH(RulesAt(d, 0x1010), "");
}

TEST(FrameRules, SaysWhyItCannotCarryOutTheInstructions) {
    const struct {
        const char* what;
        std::vector<unsigned char> instructions;
        Fault fault;
        std::size_t beyond = 0;
    } cases[] = {
        {"known", {0x41, 0x0E, 2 * kWord, 0x0A, 0x0B, 0x0F, 2, 0x75, 0x7C}, Fault::None},
        {"offset from the frame", {0x14, kEbp, 2}, Fault::Instruction},
        {"register past the known", {0x80 | 20, 2}, Fault::Register},
        {"frame register past the known", {0x0D, 20}, Fault::Register},
        {"restored, never remembered", {0x0B}, Fault::Nesting},
        {"remembered nine deep", std::vector<unsigned char>(9, 0x0A), Fault::Nesting},
        {"expression operation not known", {0x0F, 1, 0x96}, Fault::Instruction},
        {"expression register past the known", {0x0F, 2, 0x70 + 20, 0}, Fault::Register},
        {"value cut off by the end", {0x0E, 0x80, 0x01}, Fault::Overrun, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Function f;
        f.instructions = c.instructions;
        f.beyond = c.beyond;
        FrameRules rules;
        EXPECT_EQ(CheckRules(f.Described(), 0x1100, rules), c.fault);
    }
}

} // namespace
} // namespace installer::runtime
