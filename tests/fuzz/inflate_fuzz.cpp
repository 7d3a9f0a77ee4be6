// Arbitrary bytes as a deflate stream, unpacked as the program unpacks its picture.
// Whatever they hold, nothing is read or written outside the buffers (the sanitizers
// see to that, and the output buffer is exactly as large as it is said to be), and the
// result is zlib's: the same bytes where zlib reaches the stream's end within the
// room, an error where it does not.

#include "tests/fuzz/invariant.h"
#include "ui/toolkit/inflate.h"

#include <zlib.h>

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace installer::fuzz {
namespace {

constexpr std::size_t kRoom = 1 << 16;

void Check(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    std::vector<std::uint8_t> in(data, data + size);
    auto out = std::make_unique<std::uint8_t[]>(kRoom);
    const auto ours = ui::Inflate(in, std::span(out.get(), kRoom));

    z_stream z{};
    Require(inflateInit2(&z, -15) == Z_OK, "zlib starts", input);
    std::vector<std::uint8_t> theirs(kRoom);
    z.next_in = in.data();
    z.avail_in = static_cast<uInt>(in.size());
    z.next_out = theirs.data();
    z.avail_out = static_cast<uInt>(theirs.size());
    const bool ended = inflate(&z, Z_FINISH) == Z_STREAM_END;
    const std::size_t written = z.total_out;
    inflateEnd(&z);

    Require(ours.has_value() == ended, "an error exactly where zlib has one", input);
    if (ours) {
        Require(*ours == written && std::equal(theirs.begin(), theirs.begin() + written, out.get()),
                "the bytes zlib unpacks", input);
    }
}

} // namespace
} // namespace installer::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    installer::fuzz::Check(data, size);
    return 0;
}
