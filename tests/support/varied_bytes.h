#pragma once

// Test bytes for chunked digests and copies.

#include <cstddef>
#include <string>

namespace installer::testing {

// `size` bytes that differ from chunk to chunk, so that chunks taken out of order, or
// one chunk taken twice, would show in a digest or a copy.
inline std::string VariedBytes(std::size_t size) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i) {
        bytes[i] = static_cast<char>((i * 131) ^ (i >> 20));
    }
    return bytes;
}

} // namespace installer::testing
