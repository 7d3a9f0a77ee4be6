#pragma once

// SHA-256 through the system's own cryptography: CNG on Windows, libcrypto
// elsewhere; and, for the chunks of a sealed install's copies, SHA-256 with the
// processor's SHA instructions where it has them (Wine's SHA-256 is plain C, several
// times slower than a copy), held to the system's by a differential test.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace installer::platform {

using Digest = std::array<std::uint8_t, 32>;

class Sha256 {
public:
    // Raises when the system cannot give a SHA-256 hash.
    Sha256();
    ~Sha256();
    Sha256(const Sha256&) = delete;
    Sha256& operator=(const Sha256&) = delete;

    void Update(const void* data, std::size_t size);
    // The digest of everything given so far; the object starts again afterwards, so
    // that one object serves many digests.
    Digest Finish();

private:
    // The library's handle, kept opaque so that no system header leaks out.
    std::uintptr_t hash_ = 0;
};

// The digest the seal keeps of a file: the SHA-256 over the SHA-256 of each chunk of
// kDigestChunk bytes (the last one shorter), in order; a file of no bytes has no
// chunk, and its digest is the SHA-256 of nothing. Chunks hash independently, so one
// large file is not bound to one processor.
inline constexpr std::size_t kDigestChunk = std::size_t{1} << 20;

class ChunkedDigest {
public:
    void Update(const void* data, std::size_t size);
    // Where the chunks were hashed elsewhere: their digests, in order.
    void AddChunkDigest(const Digest& chunk) { outer_.Update(chunk.data(), chunk.size()); }
    // The digest of everything given so far; the object starts again afterwards.
    Digest Finish();

private:
    Sha256 outer_;
    Sha256 chunk_;
    std::size_t inChunk_ = 0;
};

Digest SealDigestOf(std::string_view bytes);

// Raises "Die Prüfsummen der Dateien können nicht berechnet werden".
[[noreturn]] void RaiseNoDigest();

// Whether this processor has the SHA instructions (and the SSE4.1 they need).
bool HasShaInstructions();
// The SHA-256 of `size` bytes with those instructions; only where HasShaInstructions.
Digest Sha256WithShaInstructions(const void* data, std::size_t size);

} // namespace installer::platform
