#pragma once

// Unpacks a raw deflate stream (no zlib or gzip wrapper): stored, fixed and dynamic
// blocks. Pure: no system calls, so that it is tested natively against zlib and fuzzed.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace installer::ui {

// The stream's bytes written into `out`, and their number; none when the stream is
// malformed, ends before its last block does, or holds more than `out` takes. Nothing
// is read outside `in` or written outside `out`, whatever `in` holds. Bytes after the
// last block are not looked at.
std::optional<std::size_t> Inflate(std::span<const std::uint8_t> in, std::span<std::uint8_t> out);

} // namespace installer::ui
