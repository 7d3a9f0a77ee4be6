#pragma once

// SHA-256 through the system's own cryptography: CryptoAPI on Windows, libcrypto
// elsewhere. No digest code of our own.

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
    // The digest of everything given so far; the object is spent afterwards.
    Digest Finish();

private:
    // The library's handles, kept opaque so that no system header leaks out.
    std::uintptr_t provider_ = 0;
    std::uintptr_t hash_ = 0;
};

inline Digest Sha256Of(std::string_view bytes) {
    Sha256 hash;
    hash.Update(bytes.data(), bytes.size());
    return hash.Finish();
}

} // namespace installer::platform
