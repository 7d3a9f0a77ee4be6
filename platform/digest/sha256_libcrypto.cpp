/*
 * Implements Sha256 on libcrypto's EVP interface, with hash_ carrying the context pointer as an
 * integer from constructor to destructor.
 */
#include "platform/digest.h"

#include <openssl/evp.h>

namespace installer::platform {

namespace {

EVP_MD_CTX* Context(std::uintptr_t handle) {
    return reinterpret_cast<EVP_MD_CTX*>(handle);
}

} // namespace

Sha256::Sha256() {
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    if (context == nullptr || EVP_DigestInit_ex(context, EVP_sha256(), nullptr) != 1) {
        // Freeing a null context does nothing, so both kinds of failure can share this path.
        EVP_MD_CTX_free(context);
        RaiseNoDigest();
    }
    hash_ = reinterpret_cast<std::uintptr_t>(context);
}

Sha256::~Sha256() {
    EVP_MD_CTX_free(Context(hash_));
}

void Sha256::Update(const void* data, std::size_t size) {
    EVP_DigestUpdate(Context(hash_), data, size);
}

Digest Sha256::Finish() {
    Digest digest{};
    unsigned int length = 0;
    EVP_DigestFinal_ex(Context(hash_), digest.data(), &length);
    // A finalised context takes no more data until it is initialised again, which readies it for
    // the next digest.
    EVP_DigestInit_ex(Context(hash_), EVP_sha256(), nullptr);
    return digest;
}

} // namespace installer::platform
