#include "ui/toolkit/inflate.h"

#include <array>

namespace installer::ui {

namespace {

constexpr int kMaxBits = 15;
constexpr int kLiteralCodes = 288;
constexpr int kDistanceCodes = 30;

// Bits are taken from the least significant end of each byte, as deflate packs them.
// Past the input's end a read gives zeros and marks the stream as overrun, which the
// caller checks before it uses anything that read gave.
struct BitReader {
    std::span<const std::uint8_t> in;
    std::size_t at = 0;
    std::uint32_t buffer = 0;
    int count = 0;
    bool overrun = false;

    unsigned Take(int bits) {
        while (count < bits) {
            if (at == in.size()) {
                overrun = true;
                return 0;
            }
            buffer |= static_cast<std::uint32_t>(in[at++]) << count;
            count += 8;
        }
        const unsigned value = buffer & ((1u << bits) - 1);
        buffer >>= bits;
        count -= bits;
        return value;
    }
};

// A canonical Huffman code: how many codes there are of each length, and the symbols
// in code order.
struct Huffman {
    std::array<std::uint16_t, kMaxBits + 1> counts{};
    std::array<std::uint16_t, kLiteralCodes> symbols{};
};

// False for lengths that over-subscribe the code, and for an incomplete code except
// the one zlib takes too (a single code of one bit); an empty code is taken (it
// decodes nothing).
bool Build(Huffman& code, const std::uint8_t* lengths, int n, bool mayBeIncomplete) {
    code.counts.fill(0);
    for (int i = 0; i < n; ++i) {
        ++code.counts[lengths[i]];
    }
    if (code.counts[0] == n) {
        return true;
    }
    int left = 1;
    int longest = 0;
    for (int bits = 1; bits <= kMaxBits; ++bits) {
        left = (left << 1) - code.counts[bits];
        if (left < 0) {
            return false;
        }
        if (code.counts[bits] != 0) {
            longest = bits;
        }
    }
    if (left > 0 && !(mayBeIncomplete && longest == 1)) {
        return false;
    }
    std::array<std::uint16_t, kMaxBits + 1> next{};
    for (int bits = 1; bits < kMaxBits; ++bits) {
        next[bits + 1] = static_cast<std::uint16_t>(next[bits] + code.counts[bits]);
    }
    for (int i = 0; i < n; ++i) {
        if (lengths[i] != 0) {
            code.symbols[next[lengths[i]]++] = static_cast<std::uint16_t>(i);
        }
    }
    return true;
}

// The next symbol, or -1 for a code the table does not hold (or an overrun input).
int Decode(BitReader& bits, const Huffman& code) {
    int value = 0;
    int first = 0;
    int index = 0;
    for (int length = 1; length <= kMaxBits; ++length) {
        value |= static_cast<int>(bits.Take(1));
        const int count = code.counts[length];
        if (value - first < count) {
            return bits.overrun ? -1 : code.symbols[index + value - first];
        }
        index += count;
        first = (first + count) << 1;
        value <<= 1;
    }
    return -1;
}

constexpr std::uint16_t kLengthBase[] = {3,  4,  5,  6,   7,   8,   9,   10,  11, 13,
                                         15, 17, 19, 23,  27,  31,  35,  43,  51, 59,
                                         67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr std::uint8_t kLengthExtra[] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                         2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr std::uint16_t kDistanceBase[] = {
    1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,   65,    97,    129,
    193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};

class Inflater {
public:
    Inflater(std::span<const std::uint8_t> in, std::span<std::uint8_t> out) : out_(out) {
        bits_.in = in;
    }

    std::optional<std::size_t> Run() {
        bool last = false;
        while (!last) {
            last = bits_.Take(1) != 0;
            const unsigned type = bits_.Take(2);
            const bool ok = type == 0 ? Stored() : type == 1 ? Fixed() : type == 2 && Dynamic();
            if (!ok || bits_.overrun) {
                return {};
            }
        }
        return written_;
    }

private:
    bool Stored() {
        // The block starts on a byte boundary: what is left of the current byte goes.
        bits_.buffer = 0;
        bits_.count = 0;
        const std::span<const std::uint8_t> in = bits_.in;
        if (in.size() - bits_.at < 4) {
            return false;
        }
        const std::size_t length = in[bits_.at] | (in[bits_.at + 1] << 8);
        const std::size_t check = in[bits_.at + 2] | (in[bits_.at + 3] << 8);
        bits_.at += 4;
        if ((length ^ 0xFFFF) != check || length > in.size() - bits_.at ||
            length > out_.size() - written_) {
            return false;
        }
        for (std::size_t i = 0; i < length; ++i) {
            out_[written_++] = in[bits_.at++];
        }
        return true;
    }

    bool Fixed() {
        // The fixed distance code has 32 codes of 5 bits; the two beyond the last
        // distance are errors where they appear.
        std::array<std::uint8_t, kLiteralCodes + 32> lengths{};
        for (int i = 0; i < kLiteralCodes + 32; ++i) {
            lengths[i] = i < 144 ? 8 : i < 256 ? 9 : i < 280 ? 7 : i < kLiteralCodes ? 8 : 5;
        }
        Build(literals_, lengths.data(), kLiteralCodes, false);
        Build(distances_, lengths.data() + kLiteralCodes, 32, false);
        return Codes();
    }

    bool Dynamic() {
        constexpr std::uint8_t kOrder[19] = {16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                             11, 4,  12, 3, 13, 2, 14, 1, 15};
        const int literalCount = static_cast<int>(bits_.Take(5)) + 257;
        const int distanceCount = static_cast<int>(bits_.Take(5)) + 1;
        const int lengthCount = static_cast<int>(bits_.Take(4)) + 4;
        if (literalCount > 286 || distanceCount > kDistanceCodes) {
            return false;
        }
        std::array<std::uint8_t, kLiteralCodes + kDistanceCodes> lengths{};
        for (int i = 0; i < lengthCount; ++i) {
            lengths[kOrder[i]] = static_cast<std::uint8_t>(bits_.Take(3));
        }
        Huffman lengthCode;
        if (bits_.overrun || !Build(lengthCode, lengths.data(), 19, false)) {
            return false;
        }
        lengths.fill(0);
        const int total = literalCount + distanceCount;
        for (int i = 0; i < total;) {
            const int symbol = Decode(bits_, lengthCode);
            if (symbol < 0) {
                return false;
            }
            if (symbol < 16) {
                lengths[i++] = static_cast<std::uint8_t>(symbol);
                continue;
            }
            std::uint8_t repeated = 0;
            int times = 0;
            if (symbol == 16) {
                if (i == 0) {
                    return false;
                }
                repeated = lengths[i - 1];
                times = 3 + static_cast<int>(bits_.Take(2));
            } else if (symbol == 17) {
                times = 3 + static_cast<int>(bits_.Take(3));
            } else {
                times = 11 + static_cast<int>(bits_.Take(7));
            }
            if (times > total - i) {
                return false;
            }
            while (times-- > 0) {
                lengths[i++] = repeated;
            }
        }
        // Without a code for the end of the block, the block could never end.
        return !bits_.overrun && lengths[256] != 0 &&
               Build(literals_, lengths.data(), literalCount, true) &&
               Build(distances_, lengths.data() + literalCount, distanceCount, true) && Codes();
    }

    bool Codes() {
        for (;;) {
            const int symbol = Decode(bits_, literals_);
            if (symbol < 0) {
                return false;
            }
            if (symbol < 256) {
                if (written_ == out_.size()) {
                    return false;
                }
                out_[written_++] = static_cast<std::uint8_t>(symbol);
                continue;
            }
            if (symbol == 256) {
                return true;
            }
            const int lengthCode = symbol - 257;
            if (lengthCode >= 29) {
                return false;
            }
            const std::size_t length =
                kLengthBase[lengthCode] + bits_.Take(kLengthExtra[lengthCode]);
            const int distanceCode = Decode(bits_, distances_);
            if (distanceCode < 0 || distanceCode >= kDistanceCodes) {
                return false;
            }
            // Distance codes 0 to 3 have no extra bits; each two after that one more.
            const int extra = distanceCode < 4 ? 0 : distanceCode / 2 - 1;
            const std::size_t distance = kDistanceBase[distanceCode] + bits_.Take(extra);
            if (bits_.overrun || distance > written_ || length > out_.size() - written_) {
                return false;
            }
            for (std::size_t i = 0; i < length; ++i, ++written_) {
                out_[written_] = out_[written_ - distance];
            }
        }
    }

    BitReader bits_;
    std::span<std::uint8_t> out_;
    std::size_t written_ = 0;
    Huffman literals_;
    Huffman distances_;
};

} // namespace

std::optional<std::size_t> Inflate(std::span<const std::uint8_t> in, std::span<std::uint8_t> out) {
    return Inflater(in, out).Run();
}

} // namespace installer::ui
