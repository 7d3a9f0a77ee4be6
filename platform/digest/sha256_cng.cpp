#include "platform/digest.h"

#include "platform/win32/library.h"

#include <windows.h>

#include <bcrypt.h>

#include <optional>

namespace installer::platform {

namespace {

// The system's SHA-256 provider, opened once for the process (opening it is the
// expensive part); bcrypt.dll comes from the system folder only. The first hash is
// made on the window thread before any worker hashes, so the one-time set-up needs
// no lock.
class Cng {
public:
    static Cng& Get() {
        static std::optional<Cng> cng;
        if (!cng) {
            cng.emplace();
        }
        return *cng;
    }

    Cng()
        : library_("bcrypt.dll"), open_(library_.Get<decltype(&::BCryptOpenAlgorithmProvider)>(
                                      "BCryptOpenAlgorithmProvider")),
          close_(library_.Get<decltype(&::BCryptCloseAlgorithmProvider)>(
              "BCryptCloseAlgorithmProvider")),
          create(library_.Get<decltype(&::BCryptCreateHash)>("BCryptCreateHash")),
          hash(library_.Get<decltype(&::BCryptHashData)>("BCryptHashData")),
          finish(library_.Get<decltype(&::BCryptFinishHash)>("BCryptFinishHash")),
          destroy(library_.Get<decltype(&::BCryptDestroyHash)>("BCryptDestroyHash")) {
        if (open_(&provider, BCRYPT_SHA256_ALGORITHM, nullptr, 0) < 0) {
            RaiseNoDigest();
        }
    }
    ~Cng() { close_(provider, 0); }
    Cng(const Cng&) = delete;
    Cng& operator=(const Cng&) = delete;

    // A hash object that starts again after each finish: Windows 8 and later make
    // one; on Windows 7 `reusable` stays false and the object is made anew instead.
    BCRYPT_HASH_HANDLE Create(bool& reusable) {
        BCRYPT_HASH_HANDLE handle = nullptr;
        if (reusable_ &&
            create(provider, &handle, nullptr, 0, nullptr, 0, BCRYPT_HASH_REUSABLE_FLAG) >= 0) {
            reusable = true;
            return handle;
        }
        reusable_ = false;
        if (create(provider, &handle, nullptr, 0, nullptr, 0, 0) < 0) {
            RaiseNoDigest();
        }
        reusable = false;
        return handle;
    }

private:
    win32::Library library_;
    decltype(&::BCryptOpenAlgorithmProvider) open_;
    decltype(&::BCryptCloseAlgorithmProvider) close_;

public:
    decltype(&::BCryptCreateHash) create;
    decltype(&::BCryptHashData) hash;
    decltype(&::BCryptFinishHash) finish;
    decltype(&::BCryptDestroyHash) destroy;
    BCRYPT_ALG_HANDLE provider = nullptr;

private:
    bool reusable_ = true;
};

BCRYPT_HASH_HANDLE Handle(std::uintptr_t handle) {
    return reinterpret_cast<BCRYPT_HASH_HANDLE>(handle & ~std::uintptr_t{1});
}

// The handle's lowest bit (handles are aligned) says that it starts again by itself.
std::uintptr_t Kept(BCRYPT_HASH_HANDLE handle, bool reusable) {
    return reinterpret_cast<std::uintptr_t>(handle) | (reusable ? 1 : 0);
}

} // namespace

Sha256::Sha256() {
    bool reusable = false;
    const BCRYPT_HASH_HANDLE handle = Cng::Get().Create(reusable);
    hash_ = Kept(handle, reusable);
}

Sha256::~Sha256() {
    Cng::Get().destroy(Handle(hash_));
}

void Sha256::Update(const void* data, std::size_t size) {
    // The call takes a 32-bit length: a 64-bit build's larger block goes in parts.
    auto* bytes = static_cast<PUCHAR>(const_cast<void*>(data));
    for (std::size_t part; size > 0; bytes += part, size -= part) {
        part = size < 0x40000000 ? size : 0x40000000;
        if (Cng::Get().hash(Handle(hash_), bytes, static_cast<ULONG>(part), 0) < 0) {
            RaiseNoDigest();
        }
    }
}

Digest Sha256::Finish() {
    Cng& cng = Cng::Get();
    Digest digest{};
    if (cng.finish(Handle(hash_), digest.data(), digest.size(), 0) < 0) {
        RaiseNoDigest();
    }
    if (!(hash_ & 1)) {
        cng.destroy(Handle(hash_));
        hash_ = 0;
        bool reusable = false;
        hash_ = Kept(cng.Create(reusable), reusable);
    }
    return digest;
}

} // namespace installer::platform
