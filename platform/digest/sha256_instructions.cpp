#include "platform/digest.h"

#include <cpuid.h>
#include <immintrin.h>

#include <cstring>

namespace installer::platform {

namespace {

constexpr std::uint32_t kRounds[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

// Optimised for speed in the program made for size too: a worker hashes 1.1 GB/s
// without, 1.5 with, and a sealed install needs that many fewer processors free. Clang
// (which builds the fuzzing targets only) sets no optimisation for one function.
#if defined(__clang__)
#define OPTIMISED_FOR_SPEED
#else
#define OPTIMISED_FOR_SPEED __attribute__((optimize("O2")))
#endif

// The 64-byte blocks at `data` into `state` (a to h), with the processor's SHA
// instructions: the instructions take the state as ABEF and CDGH halves.
OPTIMISED_FOR_SPEED __attribute__((target("sha,sse4.1"))) void
Blocks(std::uint32_t state[8], const std::uint8_t* data, std::size_t blocks) {
    const __m128i bigEndian = _mm_set_epi64x(0x0c0d0e0f08090a0bULL, 0x0405060700010203ULL);
    __m128i dcba = _mm_loadu_si128(reinterpret_cast<const __m128i*>(state));
    __m128i hgfe = _mm_loadu_si128(reinterpret_cast<const __m128i*>(state + 4));
    const __m128i cdab = _mm_shuffle_epi32(dcba, 0xB1);
    const __m128i efgh = _mm_shuffle_epi32(hgfe, 0x1B);
    __m128i abef = _mm_alignr_epi8(cdab, efgh, 8);
    __m128i cdgh = _mm_blend_epi16(efgh, cdab, 0xF0);
    for (; blocks > 0; --blocks, data += 64) {
        // The message schedule, four words to a group.
        __m128i words[16];
        for (int i = 0; i < 4; ++i) {
            words[i] = _mm_shuffle_epi8(
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + 16 * i)), bigEndian);
        }
        for (int i = 0; i < 12; ++i) {
            const __m128i partial = _mm_add_epi32(_mm_sha256msg1_epu32(words[i], words[i + 1]),
                                                  _mm_alignr_epi8(words[i + 3], words[i + 2], 4));
            words[i + 4] = _mm_sha256msg2_epu32(partial, words[i + 3]);
        }
        const __m128i abefBefore = abef;
        const __m128i cdghBefore = cdgh;
        for (int i = 0; i < 16; ++i) {
            const __m128i added = _mm_add_epi32(
                words[i], _mm_loadu_si128(reinterpret_cast<const __m128i*>(kRounds + 4 * i)));
            cdgh = _mm_sha256rnds2_epu32(cdgh, abef, added);
            abef = _mm_sha256rnds2_epu32(abef, cdgh, _mm_shuffle_epi32(added, 0x0E));
        }
        abef = _mm_add_epi32(abef, abefBefore);
        cdgh = _mm_add_epi32(cdgh, cdghBefore);
    }
    const __m128i feba = _mm_shuffle_epi32(abef, 0x1B);
    const __m128i dchg = _mm_shuffle_epi32(cdgh, 0xB1);
    dcba = _mm_blend_epi16(feba, dchg, 0xF0);
    hgfe = _mm_alignr_epi8(dchg, feba, 8);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(state), dcba);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(state + 4), hgfe);
}

} // namespace

bool HasShaInstructions() {
    unsigned a = 0, b = 0, c = 0, d = 0;
    if (!__get_cpuid(1, &a, &b, &c, &d) || !(c & bit_SSE4_1) || !(c & bit_SSSE3)) {
        return false;
    }
    return __get_cpuid_count(7, 0, &a, &b, &c, &d) && (b & bit_SHA);
}

Digest Sha256WithShaInstructions(const void* data, std::size_t size) {
    std::uint32_t state[8] = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                              0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    Blocks(state, bytes, size / 64);
    // The rest, the one bit, zeros, and the length in bits, big-endian: one or two
    // blocks.
    std::uint8_t last[128] = {};
    const std::size_t rest = size % 64;
    std::memcpy(last, bytes + size - rest, rest);
    last[rest] = 0x80;
    const std::size_t tail = rest < 56 ? 64 : 128;
    const std::uint64_t bits = std::uint64_t{size} * 8;
    for (int i = 0; i < 8; ++i) {
        last[tail - 1 - i] = static_cast<std::uint8_t>(bits >> (8 * i));
    }
    Blocks(state, last, tail / 64);
    Digest digest{};
    for (int i = 0; i < 32; ++i) {
        digest[i] = static_cast<std::uint8_t>(state[i / 4] >> (24 - 8 * (i % 4)));
    }
    return digest;
}

} // namespace installer::platform
