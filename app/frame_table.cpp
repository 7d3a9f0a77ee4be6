#include "app/frame_table.h"

#include <cstdlib>
#include <cstring>

namespace installer::runtime {
namespace {

// The address encodings a compiler for 32-bit or 64-bit code writes into these tables:
// the format in the low bits, what the value is relative to in the next three.
constexpr unsigned kAbsolutePointer = 0x00;
constexpr unsigned kUnsigned4 = 0x03;
constexpr unsigned kUnsigned8 = 0x04;
constexpr unsigned kSigned4 = 0x0B;
constexpr unsigned kSigned8 = 0x0C;
constexpr unsigned kRelativeToItself = 0x10;
constexpr unsigned kOmitted = 0xFF;

template <typename Value> Value Load(const unsigned char* at) {
    Value value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

// Reads one value of `encoding` at `at` and moves past it. `applied` says whether the
// value's base is added: a range is a plain count in the same format.
std::uintptr_t Read(unsigned encoding, const unsigned char*& at, bool applied) {
    const unsigned char* field = at;
    std::uintptr_t value;
    switch (encoding & 0x0F) {
    case kAbsolutePointer:
        value = Load<std::uintptr_t>(at);
        at += sizeof(std::uintptr_t);
        break;
    case kUnsigned4:
        value = Load<std::uint32_t>(at);
        at += 4;
        break;
    case kSigned4:
        value = static_cast<std::uintptr_t>(static_cast<std::intptr_t>(Load<std::int32_t>(at)));
        at += 4;
        break;
    case kUnsigned8:
    case kSigned8:
        value = static_cast<std::uintptr_t>(Load<std::uint64_t>(at));
        at += 8;
        break;
    default:
        std::abort();
    }
    if (!applied) {
        return value;
    }
    switch (encoding & 0x70) {
    case 0:
        return value;
    case kRelativeToItself:
        return value + reinterpret_cast<std::uintptr_t>(field);
    default:
        std::abort();
    }
}

void SkipLeb128(const unsigned char*& at) {
    while (*at++ & 0x80) {
    }
}

// The encoding of the code addresses in the frame descriptions that use this common
// record: given by its augmentation's 'R', an absolute pointer without one.
unsigned AddressEncoding(const unsigned char* common) {
    const unsigned char* at = common + 8; // past the length and the common record's mark
    const unsigned version = *at++;
    const char* augmentation = reinterpret_cast<const char*>(at);
    at += std::strlen(augmentation) + 1;
    if (augmentation[0] == '\0') {
        return kAbsolutePointer;
    }
    if (augmentation[0] != 'z') {
        std::abort();
    }
    SkipLeb128(at); // code alignment
    SkipLeb128(at); // data alignment
    if (version == 1) {
        ++at; // return address register
    } else {
        SkipLeb128(at);
    }
    SkipLeb128(at); // length of the augmentation data
    for (const char* letter = augmentation + 1; *letter != '\0'; ++letter) {
        switch (*letter) {
        case 'R':
            return *at;
        case 'P': {
            const unsigned personality = *at++;
            if ((personality & 0x70) == 0x50) { // aligned: never written into these tables
                std::abort();
            }
            Read(personality, at, false);
            break;
        }
        case 'L':
            ++at;
            break;
        case 'S':
        case 'B':
            break;
        default:
            std::abort();
        }
    }
    return kAbsolutePointer;
}

} // namespace

FoundFrame FindFrame(const unsigned char* table, std::uintptr_t pc) {
    const unsigned char* cached_common = nullptr;
    unsigned encoding = kAbsolutePointer;
    for (const unsigned char* record = table;;) {
        const std::uint32_t length = Load<std::uint32_t>(record);
        if (length == 0) {
            return {};
        }
        if (length == 0xFFFFFFFF) { // 64-bit tables: never written for these programs
            std::abort();
        }
        const std::uint32_t back = Load<std::uint32_t>(record + 4);
        if (back != 0) {
            const unsigned char* common = record + 4 - back;
            if (common != cached_common) {
                cached_common = common;
                encoding = AddressEncoding(common);
            }
            if (encoding != kOmitted) {
                const unsigned char* at = record + 8;
                const std::uintptr_t start = Read(encoding, at, true);
                const std::size_t size = static_cast<std::size_t>(at - (record + 8));
                const std::uintptr_t range = Read(encoding, at, false);
                // A function the linker dropped keeps its record with a start of zero,
                // or of zero in as many bits as the encoding holds.
                const std::uintptr_t held = size < sizeof start
                                                ? (std::uintptr_t{1} << (8 * size)) - 1
                                                : ~std::uintptr_t{0};
                if ((start & held) != 0 && pc - start < range) {
                    return {record, start};
                }
            }
        }
        record += 4 + length;
    }
}

} // namespace installer::runtime
