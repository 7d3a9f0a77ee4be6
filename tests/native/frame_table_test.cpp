#include "app/frame_table.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace installer::runtime {
namespace {

// Unwind tables as a compiler writes them, built byte by byte. The storage never
// moves, so that addresses relative to a field can be written as the table grows.
class Table {
public:
    Table() { bytes_.reserve(4096); }

    const unsigned char* Data() const { return bytes_.data(); }
    std::uintptr_t Address(std::size_t offset) const {
        return reinterpret_cast<std::uintptr_t>(bytes_.data() + offset);
    }

    // A common record: version 1, code alignment 1, data alignment -4, return address
    // in register 8, then the augmentation's data.
    std::size_t Common(const std::string& augmentation, std::vector<unsigned char> data) {
        const std::size_t at = Begin(0);
        Byte(1);
        for (char letter : augmentation) {
            Byte(static_cast<unsigned char>(letter));
        }
        Byte(0);
        Byte(1);
        Byte(0x7C);
        Byte(8);
        if (!augmentation.empty()) {
            Byte(static_cast<unsigned char>(data.size()));
            for (unsigned char b : data) {
                Byte(b);
            }
        }
        End(at);
        return at;
    }

    // A frame description whose start and range are written in `encoding`
    // (0x1B: 4 bytes relative to the field, 0x00: a pointer, 0x03: 4 bytes).
    std::size_t Description(std::size_t common, unsigned encoding, std::uintptr_t start,
                            std::uintptr_t range) {
        const std::size_t at = bytes_.size();
        Word32(0); // the length, set by End
        Word32(static_cast<std::uint32_t>(bytes_.size() - common));
        Value(encoding, start, true);
        Value(encoding, range, false);
        Byte(0); // no augmentation data
        End(at);
        return at;
    }

    void Terminator() { Word32(0); }

private:
    std::size_t Begin(std::uint32_t id) {
        const std::size_t at = bytes_.size();
        Word32(0);
        Word32(id);
        return at;
    }
    void End(std::size_t at) {
        while ((bytes_.size() - at) % 4 != 0) {
            Byte(0); // DW_CFA_nop
        }
        const auto length = static_cast<std::uint32_t>(bytes_.size() - at - 4);
        std::memcpy(bytes_.data() + at, &length, 4);
    }
    void Byte(unsigned char b) { bytes_.push_back(b); }
    void Word32(std::uint32_t w) {
        for (int i = 0; i < 4; ++i) {
            Byte(static_cast<unsigned char>(w >> (8 * i)));
        }
    }
    void Value(unsigned encoding, std::uintptr_t value, bool applied) {
        if (encoding == 0x00) {
            for (std::size_t i = 0; i < sizeof value; ++i) {
                Byte(static_cast<unsigned char>(value >> (8 * i)));
            }
            return;
        }
        if (applied && (encoding & 0x70) == 0x10) {
            value -= Address(bytes_.size());
        }
        Word32(static_cast<std::uint32_t>(value));
    }

    std::vector<unsigned char> bytes_;
};

TEST(FrameTable, FindsTheDescriptionCoveringAnAddressWhateverItsEncoding) {
    Table t;
    // As the 32-bit compiler writes them: 4 bytes relative to the field, and a common
    // record with a personality (indirect, relative, 4 bytes) and a data area encoding
    // before the address encoding.
    const std::size_t relative = t.Common("zR", {0x1B});
    const std::size_t with_personality =
        t.Common("zPLR", {0x9B, 0x10, 0x20, 0x30, 0x40, 0x1B, 0x00});
    const std::size_t plain = t.Common("", {});
    const std::size_t unsigned4 = t.Common("zR", {0x03});

    const std::uintptr_t base = t.Address(0) + 0x10000;
    const std::size_t first = t.Description(relative, 0x1B, base, 0x40);
    t.Description(relative, 0x1B, 0, 0x1000000); // a function the linker dropped
    const std::size_t absolute = t.Description(with_personality, 0x00, base + 0x100, 0x10);
    const std::size_t old = t.Description(plain, 0x00, base + 0x200, 0x8);
    const std::size_t small = t.Description(unsigned4, 0x03, 0x1234, 0x10);
    t.Terminator();
    // Past the end record nothing counts, even a description that would match.
    t.Description(relative, 0x1B, base + 0x300, 0x10);
    t.Terminator();

    struct Case {
        std::uintptr_t pc;
        const unsigned char* description;
        std::uintptr_t start;
    };
    const unsigned char* d = t.Data();
    const Case cases[] = {
        {base, d + first, base},
        {base + 0x3F, d + first, base},
        {base + 0x40, nullptr, 0}, // one past the range
        {base - 1, nullptr, 0},
        {base + 0x100, d + absolute, base + 0x100},
        {base + 0x10F, d + absolute, base + 0x100},
        {base + 0x110, nullptr, 0},
        {base + 0x204, d + old, base + 0x200},
        {0x1234, d + small, 0x1234},
        {0x10, nullptr, 0}, // inside the dropped function's range from address zero
        {base + 0x305, nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("pc base" + std::to_string(static_cast<long long>(c.pc - base)));
        const FoundFrame found = FindFrame(d, c.pc);
        EXPECT_EQ(found.description, c.description);
        EXPECT_EQ(found.start, c.start);
    }
}

TEST(FrameTable, EndsTheProgramOnAnEncodingItCannotRead) {
    Table t;
    const std::size_t strange = t.Common("zR", {0x05}); // a format that does not exist
    t.Description(strange, 0x03, 0x100, 0x10);
    t.Terminator();
    EXPECT_DEATH(FindFrame(t.Data(), 0x100), "");

    Table u;
    const std::size_t unknown = u.Common("zX", {0x00}); // an augmentation it does not know
    u.Description(unknown, 0x03, 0x100, 0x10);
    u.Terminator();
    EXPECT_DEATH(FindFrame(u.Data(), 0x100), "");
}

TEST(FrameTable, SaysWhyItCannotReadACommonRecord) {
    const struct {
        const char* augmentation;
        std::vector<unsigned char> data;
        Fault fault;
    } cases[] = {
        {"zPLR", {0x9B, 0x10, 0x20, 0x30, 0x40, 0x1B, 0x1B}, Fault::None},
        {"zR", {0x05}, Fault::Encoding}, // a format that does not exist
        {"zR", {0x50}, Fault::Encoding}, // aligned: a base never written here
        {"zL", {0x2B}, Fault::Encoding}, // relative to the function's start
        {"zX", {0x00}, Fault::Augmentation},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.augmentation + std::to_string(c.data[0]));
        Table t;
        const std::size_t at = t.Common(c.augmentation, c.data);
        CommonRecord common;
        EXPECT_EQ(CheckCommon(t.Data() + at, common), c.fault);
    }
}

} // namespace
} // namespace installer::runtime
