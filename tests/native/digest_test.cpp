// The seal's digest of a file against one computed here apart from the program:
// libcrypto's SHA-256 over each 1 MiB chunk, then over the chunks' digests.

#include "platform/digest.h"
#include "tests/support/varied_bytes.h"

#include <gtest/gtest.h>
#include <openssl/sha.h>

#include <string>

namespace installer::testing {
namespace {

constexpr std::size_t kMiB = std::size_t{1} << 20;

platform::Digest Reference(const std::string& bytes) {
    std::string chunks;
    for (std::size_t at = 0; at < bytes.size(); at += kMiB) {
        unsigned char digest[SHA256_DIGEST_LENGTH];
        const std::string chunk = bytes.substr(at, kMiB);
        SHA256(reinterpret_cast<const unsigned char*>(chunk.data()), chunk.size(), digest);
        chunks.append(reinterpret_cast<const char*>(digest), sizeof digest);
    }
    platform::Digest digest{};
    SHA256(reinterpret_cast<const unsigned char*>(chunks.data()), chunks.size(), digest.data());
    return digest;
}

TEST(SealDigest, IsTheDigestOfTheChunksDigests) {
    ASSERT_EQ(platform::kDigestChunk, kMiB);
    const struct {
        const char* what;
        std::size_t size;
    } cases[] = {
        {"empty", 0},
        {"one byte", 1},
        {"one chunk", kMiB},
        {"one byte more", kMiB + 1},
        {"one byte less", kMiB - 1},
        {"three chunks and a bit", 3 * kMiB + 5},
    };
    for (const auto& c : cases) {
        const std::string bytes = VariedBytes(c.size);
        EXPECT_EQ(platform::SealDigestOf(bytes), Reference(bytes)) << c.what;
        // Given in pieces that straddle the chunks' borders.
        platform::ChunkedDigest pieces;
        for (std::size_t at = 0; at < bytes.size(); at += 65537) {
            const std::string piece = bytes.substr(at, 65537);
            pieces.Update(piece.data(), piece.size());
        }
        EXPECT_EQ(pieces.Finish(), Reference(bytes)) << c.what << ", in pieces";
    }
    // Not the plain SHA-256 of the bytes: a chunk's digest is hashed again.
    unsigned char plain[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>("abc"), 3, plain);
    EXPECT_NE(std::string(reinterpret_cast<const char*>(plain), 32),
              std::string(reinterpret_cast<const char*>(platform::SealDigestOf("abc").data()), 32));
}

} // namespace
} // namespace installer::testing
