#include "platform/digest.h"

#include "common/error.h"
#include "common/texts.h"

#include <windows.h>

#include <wincrypt.h>

namespace installer::platform {

namespace {

HCRYPTPROV Provider(std::uintptr_t handle) {
    return static_cast<HCRYPTPROV>(handle);
}
HCRYPTHASH Hash(std::uintptr_t handle) {
    return static_cast<HCRYPTHASH>(handle);
}

[[noreturn]] void NoDigest() {
    throw Error(std::string(texts::kNoDigest));
}

} // namespace

// The AES provider type is the one that has SHA-256 (every Windows since XP SP3);
// a context that verifies only needs no key container and shows no window.
Sha256::Sha256() {
    HCRYPTPROV provider = 0;
    if (!CryptAcquireContextA(&provider, nullptr, nullptr, PROV_RSA_AES,
                              CRYPT_VERIFYCONTEXT | CRYPT_SILENT)) {
        NoDigest();
    }
    provider_ = provider;
    HCRYPTHASH hash = 0;
    if (!CryptCreateHash(provider, CALG_SHA_256, 0, 0, &hash)) {
        CryptReleaseContext(provider, 0);
        NoDigest();
    }
    hash_ = hash;
}

Sha256::~Sha256() {
    CryptDestroyHash(Hash(hash_));
    CryptReleaseContext(Provider(provider_), 0);
}

void Sha256::Update(const void* data, std::size_t size) {
    // The call takes a 32-bit length: a 64-bit build's larger block goes in parts.
    const auto* bytes = static_cast<const BYTE*>(data);
    for (std::size_t part; size > 0; bytes += part, size -= part) {
        part = size < 0x40000000 ? size : 0x40000000;
        if (!CryptHashData(Hash(hash_), bytes, static_cast<DWORD>(part), 0)) {
            NoDigest();
        }
    }
}

Digest Sha256::Finish() {
    Digest digest{};
    DWORD length = digest.size();
    if (!CryptGetHashParam(Hash(hash_), HP_HASHVAL, digest.data(), &length, 0)) {
        NoDigest();
    }
    return digest;
}

} // namespace installer::platform
