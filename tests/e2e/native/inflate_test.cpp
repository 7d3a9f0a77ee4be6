// The program's deflate unpacking against zlib's packing: every kind of block, streams
// that mix them, and streams that are cut short, too big or malformed.

#include "ui/toolkit/inflate.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <random>
#include <vector>

namespace installer::ui {
namespace {

using Bytes = std::vector<std::uint8_t>;

struct Step {
    int level;
    int strategy;
    Bytes data;
};

// One raw deflate stream (no zlib wrapper) of the steps' data in turn, each packed
// with its own level and strategy.
Bytes Deflate(const std::vector<Step>& steps) {
    z_stream z{};
    EXPECT_EQ(deflateInit2(&z, steps[0].level, Z_DEFLATED, -15, 9, steps[0].strategy), Z_OK);
    Bytes out(1 << 20);
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    for (std::size_t i = 0; i < steps.size(); ++i) {
        if (i > 0) {
            EXPECT_EQ(deflateParams(&z, steps[i].level, steps[i].strategy), Z_OK);
        }
        Bytes in = steps[i].data;
        z.next_in = in.data();
        z.avail_in = static_cast<uInt>(in.size());
        EXPECT_EQ(deflate(&z, i + 1 == steps.size() ? Z_FINISH : Z_BLOCK),
                  i + 1 == steps.size() ? Z_STREAM_END : Z_OK);
    }
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

Bytes Random(std::size_t size, unsigned seed, int alphabet = 256) {
    std::mt19937 random(seed);
    Bytes bytes(size);
    for (auto& b : bytes) {
        b = static_cast<std::uint8_t>(random() % alphabet);
    }
    return bytes;
}

// Few symbols in runs and repeats, as a picture's rows are: matches near and far.
Bytes Repetitive(std::size_t size, unsigned seed) {
    std::mt19937 random(seed);
    Bytes bytes;
    while (bytes.size() < size) {
        if (bytes.size() > 300 && random() % 3 == 0) {
            const std::size_t from =
                bytes.size() - 1 - random() % std::min<std::size_t>(bytes.size() - 1, 32000);
            for (std::size_t n = 3 + random() % 300; n > 0 && bytes.size() < size; --n) {
                bytes.push_back(bytes[from + (bytes.size() - from) % 7]);
            }
        } else {
            bytes.insert(bytes.end(), 1 + random() % 40, static_cast<std::uint8_t>(random() % 17));
        }
    }
    bytes.resize(size);
    return bytes;
}

// The block types a stream's first block has: 0 stored, 1 fixed, 2 dynamic.
int FirstBlockType(const Bytes& stream) {
    return (stream.at(0) >> 1) & 3;
}

std::optional<Bytes> Unpacked(const Bytes& stream, std::size_t room) {
    Bytes out(room);
    const auto size = Inflate(stream, out);
    if (!size) {
        return {};
    }
    out.resize(*size);
    return out;
}

TEST(Inflate, UnpacksWhatZlibPackedInEveryKindOfBlock) {
    struct Case {
        const char* what;
        std::vector<Step> steps;
        int firstBlock;
    };
    const std::vector<Case> cases = {
        {"stored", {{0, Z_DEFAULT_STRATEGY, Random(100000, 1)}}, 0},
        {"fixed", {{9, Z_FIXED, Repetitive(200000, 2)}}, 1},
        {"dynamic", {{9, Z_DEFAULT_STRATEGY, Repetitive(300000, 4)}}, 2},
        {"dynamic, few symbols", {{9, Z_DEFAULT_STRATEGY, Random(70000, 5, 3)}}, 2},
        {"dynamic, runs only", {{9, Z_RLE, Repetitive(50000, 6)}}, 2},
        {"one byte", {{9, Z_DEFAULT_STRATEGY, Bytes{42}}}, 1},
        {"all three in one stream",
         {{0, Z_DEFAULT_STRATEGY, Random(3000, 7)},
          {9, Z_DEFAULT_STRATEGY, Repetitive(40000, 8)},
          {9, Z_FIXED, Repetitive(4000, 9)},
          {1, Z_HUFFMAN_ONLY, Random(9000, 10, 20)}},
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes whole;
        for (const Step& s : c.steps) {
            whole.insert(whole.end(), s.data.begin(), s.data.end());
        }
        const Bytes stream = Deflate(c.steps);
        EXPECT_EQ(FirstBlockType(stream), c.firstBlock);
        EXPECT_EQ(Unpacked(stream, whole.size()), whole);
        EXPECT_EQ(Unpacked(stream, whole.size() + 1000), whole) << "room to spare";
        // One byte less room than the stream holds is an error, not a write past it.
        EXPECT_FALSE(Unpacked(stream, whole.size() - 1));
        // Cut anywhere, the stream is an error (checked at a sample of places; the
        // sanitizers see that nothing is read past the cut).
        for (std::size_t cut = 0; cut < stream.size(); cut += 1 + stream.size() / 97) {
            EXPECT_FALSE(Unpacked(Bytes(stream.begin(), stream.begin() + cut), whole.size()))
                << "cut at " << cut;
        }
    }
}

TEST(Inflate, TheEmptyStreamUnpacksToNothing) {
    for (int level : {0, 9}) {
        const Bytes stream = Deflate({{level, Z_DEFAULT_STRATEGY, {}}});
        EXPECT_EQ(Unpacked(stream, 0), Bytes{});
        EXPECT_EQ(Unpacked(stream, 10), Bytes{});
    }
    EXPECT_FALSE(Unpacked({}, 10)) << "no stream at all";
}

// Streams written bit by bit, least significant bit first, as deflate packs them;
// Huffman codes go most significant bit first.
class BitWriter {
public:
    BitWriter& Bits(unsigned value, int count) {
        for (int i = 0; i < count; ++i) {
            Put((value >> i) & 1);
        }
        return *this;
    }
    BitWriter& Code(unsigned code, int length) {
        for (int i = length - 1; i >= 0; --i) {
            Put((code >> i) & 1);
        }
        return *this;
    }
    Bytes bytes;

private:
    void Put(unsigned bit) {
        if (used_ % 8 == 0) {
            bytes.push_back(0);
        }
        bytes.back() |= static_cast<std::uint8_t>(bit << (used_ % 8));
        ++used_;
    }
    int used_ = 0;
};

TEST(Inflate, RefusesMalformedStreams) {
    // Fixed codes: literal 'A' is 0x30 + 65 in 8 bits, end of block 0 in 7, length 3
    // (symbol 257) 1 in 7, distance codes 5 bits.
    const auto fixedStart = [] { return BitWriter().Bits(1, 1).Bits(1, 2); };
    struct Case {
        const char* what;
        Bytes stream;
        bool good;
    };
    const std::vector<Case> cases = {
        {"a literal and a match of it, the control",
         fixedStart().Code(0x30 + 'A', 8).Code(1, 7).Code(0, 5).Code(0, 7).bytes, true},
        {"a match before anything was written", fixedStart().Code(1, 7).Code(0, 5).Code(0, 7).bytes,
         false},
        {"a match reaching back further than was written",
         fixedStart().Code(0x30 + 'A', 8).Code(1, 7).Code(1, 5).Code(0, 7).bytes, false},
        {"distance code 30", fixedStart().Code(0x30 + 'A', 8).Code(1, 7).Code(30, 5).bytes, false},
        {"length code 286", fixedStart().Code(0xC0 + 286 - 280, 8).bytes, false},
        {"block type 3", BitWriter().Bits(1, 1).Bits(3, 2).Bits(0, 13).bytes, false},
        {"stored length not matched by its complement",
         BitWriter()
             .Bits(1, 1)
             .Bits(0, 2)
             .Bits(0, 5)
             .Bits(1, 16)
             .Bits(0x0000, 16)
             .Bits('x', 8)
             .bytes,
         false},
        {"a stored block longer than its input",
         BitWriter()
             .Bits(1, 1)
             .Bits(0, 2)
             .Bits(0, 5)
             .Bits(5, 16)
             .Bits(0xFFFA, 16)
             .Bits('x', 8)
             .bytes,
         false},
        {"no last block",
         BitWriter()
             .Bits(0, 1)
             .Bits(0, 2)
             .Bits(0, 5)
             .Bits(1, 16)
             .Bits(0xFFFE, 16)
             .Bits('x', 8)
             .bytes,
         false},
        {"a dynamic block with 287 literal codes",
         BitWriter().Bits(1, 1).Bits(2, 2).Bits(30, 5).Bits(0, 9).bytes, false},
        {"a dynamic block whose length code is over-subscribed (three codes of one bit)",
         BitWriter()
             .Bits(1, 1)
             .Bits(2, 2)
             .Bits(0, 5)
             .Bits(0, 5)
             .Bits(0, 4)
             .Bits(1, 3)
             .Bits(1, 3)
             .Bits(1, 3)
             .Bits(0, 3)
             .bytes,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto unpacked = Unpacked(c.stream, 100);
        EXPECT_EQ(unpacked.has_value(), c.good);
        if (c.good) {
            EXPECT_EQ(*unpacked, (Bytes{'A', 'A', 'A', 'A'}));
        }
        // zlib agrees.
        z_stream z{};
        ASSERT_EQ(inflateInit2(&z, -15), Z_OK);
        Bytes in = c.stream;
        Bytes out(100);
        z.next_in = in.data();
        z.avail_in = static_cast<uInt>(in.size());
        z.next_out = out.data();
        z.avail_out = static_cast<uInt>(out.size());
        EXPECT_EQ(inflate(&z, Z_FINISH) == Z_STREAM_END, c.good);
        inflateEnd(&z);
    }
}

} // namespace
} // namespace installer::ui
