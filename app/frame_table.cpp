#include "app/frame_table.h"

#include <cstdlib>
#include <cstring>

namespace installer::runtime {
namespace {

// The address encodings a compiler for 32-bit or 64-bit code writes into these tables:
// the format in the low bits, what the value is relative to in the next three, and
// whether it is the address of the pointer meant in the top bit.
constexpr unsigned kAbsolutePointer = 0x00;
constexpr unsigned kUnsignedLeb128 = 0x01;
constexpr unsigned kUnsigned2 = 0x02;
constexpr unsigned kUnsigned4 = 0x03;
constexpr unsigned kUnsigned8 = 0x04;
constexpr unsigned kSignedLeb128 = 0x09;
constexpr unsigned kSigned2 = 0x0A;
constexpr unsigned kSigned4 = 0x0B;
constexpr unsigned kSigned8 = 0x0C;
constexpr unsigned kRelativeToItself = 0x10;
constexpr unsigned kIndirect = 0x80;

template <typename Value> Value Load(const unsigned char* at) {
    Value value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

} // namespace

std::uintptr_t ReadUnsignedLeb128(const unsigned char*& at) {
    std::uintptr_t value = 0;
    unsigned shift = 0;
    unsigned char byte;
    do {
        byte = *at++;
        value |= static_cast<std::uintptr_t>(byte & 0x7F) << shift;
        shift += 7;
    } while ((byte & 0x80) != 0);
    return value;
}

std::intptr_t ReadSignedLeb128(const unsigned char*& at) {
    std::uintptr_t value = 0;
    unsigned shift = 0;
    unsigned char byte;
    do {
        byte = *at++;
        value |= static_cast<std::uintptr_t>(byte & 0x7F) << shift;
        shift += 7;
    } while ((byte & 0x80) != 0);
    if (shift < 8 * sizeof value && (byte & 0x40) != 0) {
        value |= ~std::uintptr_t{0} << shift;
    }
    return static_cast<std::intptr_t>(value);
}

namespace {

// Reads one value in the format of `encoding` at `at` and moves past it, without its
// base: a range is a plain count in the same format.
std::uintptr_t ReadPlain(unsigned encoding, const unsigned char*& at) {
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
    case kUnsignedLeb128:
        value = ReadUnsignedLeb128(at);
        break;
    case kSignedLeb128:
        value = static_cast<std::uintptr_t>(ReadSignedLeb128(at));
        break;
    case kUnsigned2:
        value = Load<std::uint16_t>(at);
        at += 2;
        break;
    case kSigned2:
        value = static_cast<std::uintptr_t>(static_cast<std::intptr_t>(Load<std::int16_t>(at)));
        at += 2;
        break;
    default: // CheckEncoding turns these away before any value is read
        std::abort();
    }
    return value;
}

} // namespace

Fault CheckEncoding(unsigned encoding) {
    switch (encoding & 0x0F) {
    case kAbsolutePointer:
    case kUnsignedLeb128:
    case kUnsigned2:
    case kUnsigned4:
    case kUnsigned8:
    case kSignedLeb128:
    case kSigned2:
    case kSigned4:
    case kSigned8:
        break;
    default:
        return Fault::Encoding;
    }
    // Relative to nothing or to the field itself: the bases of text, data, function and
    // alignment are never written into a program's own tables.
    const unsigned base = encoding & 0x70;
    return encoding <= 0xFF && (base == 0 || base == kRelativeToItself) ? Fault::None
                                                                        : Fault::Encoding;
}

std::uintptr_t ReadEncoded(unsigned encoding, const unsigned char*& at) {
    const unsigned char* field = at;
    std::uintptr_t value = ReadPlain(encoding, at);
    if ((encoding & 0x70) == kRelativeToItself) {
        value += reinterpret_cast<std::uintptr_t>(field);
    }
    if ((encoding & kIndirect) != 0) {
        value = Load<std::uintptr_t>(reinterpret_cast<const unsigned char*>(value));
    }
    return value;
}

Fault CheckCommon(const unsigned char* record, CommonRecord& common) {
    common = CommonRecord{};
    common.end = record + 4 + Load<std::uint32_t>(record);
    const unsigned char* at = record + 8; // past the length and the common record's mark
    const unsigned version = *at++;
    const char* augmentation = reinterpret_cast<const char*>(at);
    at += std::strlen(augmentation) + 1;
    if ((version != 1 && version != 3) || (augmentation[0] != '\0' && augmentation[0] != 'z')) {
        return Fault::Augmentation;
    }
    common.code_alignment = ReadUnsignedLeb128(at);
    common.data_alignment = ReadSignedLeb128(at);
    common.return_address_column =
        version == 1 ? *at++ : static_cast<unsigned>(ReadUnsignedLeb128(at));
    if (augmentation[0] == 'z') {
        common.augmented = true;
        const std::uintptr_t length = ReadUnsignedLeb128(at);
        const unsigned char* data_end = at + length;
        for (const char* letter = augmentation + 1; *letter != '\0'; ++letter) {
            unsigned encoding = kEncodingOmitted;
            switch (*letter) {
            case 'R':
                encoding = common.address_encoding = *at++;
                break;
            case 'P':
                encoding = *at++;
                if (CheckEncoding(encoding) != Fault::None) {
                    return Fault::Encoding;
                }
                // Left as written: a lookup has no need to read through it.
                common.personality = ReadEncoded(encoding & 0x7F, at);
                common.personality_indirect = (encoding & kIndirect) != 0;
                continue;
            case 'L':
                encoding = common.data_area_encoding = *at++;
                break;
            case 'S':
            case 'B':
                break;
            default:
                return Fault::Augmentation;
            }
            if (encoding != kEncodingOmitted && CheckEncoding(encoding) != Fault::None) {
                return Fault::Encoding;
            }
        }
        if (at > data_end) {
            return Fault::Overrun;
        }
        at = data_end;
    }
    common.instructions = at;
    return at <= common.end ? Fault::None : Fault::Overrun;
}

CommonRecord ReadCommon(const unsigned char* record) {
    CommonRecord common;
    if (CheckCommon(record, common) != Fault::None) {
        std::abort();
    }
    return common;
}

FoundFrame FindFrame(const unsigned char* table, std::uintptr_t pc) {
    const unsigned char* cached_common = nullptr;
    unsigned encoding = 0;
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
                encoding = ReadCommon(common).address_encoding;
            }
            if (encoding != kEncodingOmitted) {
                const unsigned char* at = record + 8;
                const std::uintptr_t start = ReadEncoded(encoding & 0x7F, at);
                const std::size_t size = static_cast<std::size_t>(at - (record + 8));
                const std::uintptr_t range = ReadPlain(encoding, at);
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

std::size_t EncodedSize(unsigned encoding) {
    switch (encoding & 0x07) {
    case kAbsolutePointer:
        return sizeof(std::uintptr_t);
    case kUnsigned2:
        return 2;
    case kUnsigned4:
        return 4;
    case kUnsigned8:
        return 8;
    default: // variable-length values have no fixed size
        return 0;
    }
}

Fault CheckDescription(const unsigned char* record, Description& description) {
    description = Description{};
    description.end = record + 4 + Load<std::uint32_t>(record);
    const Fault common =
        CheckCommon(record + 4 - Load<std::uint32_t>(record + 4), description.common);
    if (common != Fault::None) {
        return common;
    }
    const unsigned char* at = record + 8;
    const unsigned encoding = description.common.address_encoding;
    if (encoding == kEncodingOmitted) {
        return Fault::Encoding; // a description with no code (the others are checked)
    }
    description.start = ReadEncoded(encoding & 0x7F, at);
    description.range = ReadPlain(encoding, at);
    if (description.common.augmented) {
        const std::uintptr_t length = ReadUnsignedLeb128(at);
        const unsigned char* data_end = at + length;
        const unsigned data_area = description.common.data_area_encoding;
        if (data_area != kEncodingOmitted) {
            const unsigned char* field = at;
            // A zero in the value's format means the function has no handler table.
            if (ReadPlain(data_area, field) != 0) {
                description.data_area = ReadEncoded(data_area, at);
            }
        }
        at = data_end;
    }
    description.instructions = at;
    return at <= description.end ? Fault::None : Fault::Overrun;
}

Description ReadDescription(const unsigned char* record) {
    Description description;
    if (CheckDescription(record, description) != Fault::None) {
        std::abort();
    }
    return description;
}

} // namespace installer::runtime
