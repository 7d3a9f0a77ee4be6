#include "platform/win32/win32_digesting_copier.h"

#include "common/error.h"
#include "common/texts.h"
#include "platform/win32/unique_handle.h"
#include "platform/win32/worker_thread.h"

#include <windows.h>

#include <deque>
#include <string>
#include <vector>

namespace installer::platform::win32 {

namespace {

// At most this many workers: a 32-bit program's memory, and more than the copy can
// feed on any disk.
constexpr DWORD kMostWorkers = 12;
// Buffers beyond one per worker, so that reading goes on while every worker hashes.
constexpr std::size_t kSpareBuffers = 4;

struct Chunk {
    std::size_t copy = 0;
    std::size_t index = 0;
    char* bytes = nullptr;
    std::size_t size = 0;
};

struct CopyDigests {
    std::vector<Digest> chunks;
    std::size_t hashing = 0; // chunks handed out and not yet hashed
    bool failed = false;
};

class Win32DigestingCopier final : public DigestingCopier {
public:
    Win32DigestingCopier(std::function<void()> serveWindows, std::function<void()> whileCopying)
        : serveWindows_(std::move(serveWindows)), whileCopying_(std::move(whileCopying)),
          hashed_(CreateEventA(nullptr, FALSE, FALSE, nullptr)) {
        if (!hashed_) {
            throw Error(std::string(texts::kNoDigest));
        }
        SYSTEM_INFO system{};
        GetSystemInfo(&system);
        // One processor is the copy's; at least one worker where there is no other.
        const DWORD workers =
            std::max<DWORD>(1, std::min(system.dwNumberOfProcessors - 1, kMostWorkers));
        // Made here, on the window thread: the system's hashing is set up once, before
        // any worker hashes.
        for (DWORD i = 0; i < workers; ++i) {
            hashes_.push_back(std::make_unique<Sha256>());
        }
        for (std::size_t i = 0; i < workers + kSpareBuffers; ++i) {
            // Not cleared: pages are touched only once a copy fills them.
            buffers_.push_back(std::make_unique_for_overwrite<char[]>(kDigestChunk));
            free_.push_back(buffers_.back().get());
        }
        for (DWORD i = 0; i < workers; ++i) {
            threads_.emplace_back(&Win32DigestingCopier::Work, this);
            if (!threads_.back()) {
                threads_.pop_back();
                break;
            }
        }
        if (threads_.empty()) {
            throw Error(std::string(texts::kNoDigest));
        }
    }

    ~Win32DigestingCopier() override {
        {
            Locked locked(lock_);
            stopping_ = true;
        }
        WakeAllConditionVariable(&work_);
        threads_.clear(); // waits for each
    }

    std::optional<std::size_t> Copy(std::string_view source, std::string_view target) override;
    Digest DigestOf(std::size_t number) override;

private:
    static DWORD WINAPI Work(void* self);
    void Hash(Sha256& hash);

    // Waits until a worker has hashed a chunk, serving the windows meanwhile.
    void WaitForHashed();
    char* TakeBuffer();
    void GiveBack(char* buffer);
    bool CopyChunks(HANDLE from, HANDLE to, std::size_t number);

    std::function<void()> serveWindows_;
    std::function<void()> whileCopying_;
    UniqueKernelHandle hashed_;                   // set whenever a chunk has been hashed
    std::vector<std::unique_ptr<Sha256>> hashes_; // one per worker
    std::vector<std::unique_ptr<char[]>> buffers_;
    ChunkedDigest combined_; // the window thread's

    // Shared with the workers, under the lock.
    Lock lock_;
    CONDITION_VARIABLE work_ = CONDITION_VARIABLE_INIT;
    std::deque<Chunk> queue_;
    std::vector<char*> free_;
    std::deque<CopyDigests> copies_; // stays in place while it grows
    std::size_t nextWorker_ = 0;
    bool stopping_ = false;

    std::vector<WorkerThread> threads_; // last: ended before anything they use
};

DWORD WINAPI Win32DigestingCopier::Work(void* self) {
    auto* copier = static_cast<Win32DigestingCopier*>(self);
    Sha256* hash = nullptr;
    {
        Locked locked(copier->lock_);
        hash = copier->hashes_[copier->nextWorker_++].get();
    }
    copier->Hash(*hash);
    return 0;
}

void Win32DigestingCopier::Hash(Sha256& hash) {
    for (;;) {
        Chunk chunk;
        {
            Locked locked(lock_);
            while (queue_.empty() && !stopping_) {
                locked.Wait(work_);
            }
            if (stopping_) {
                return;
            }
            chunk = queue_.front();
            queue_.pop_front();
        }
        Digest digest{};
        bool hashed = true;
        try {
            hash.Update(chunk.bytes, chunk.size);
            digest = hash.Finish();
        } catch (...) {
            hashed = false;
        }
        {
            Locked locked(lock_);
            CopyDigests& copy = copies_[chunk.copy];
            copy.chunks[chunk.index] = digest;
            copy.failed = copy.failed || !hashed;
            --copy.hashing;
            free_.push_back(chunk.bytes);
        }
        SetEvent(hashed_.get());
    }
}

void Win32DigestingCopier::WaitForHashed() {
    HANDLE event = hashed_.get();
    for (;;) {
        const DWORD woken =
            serveWindows_
                ? MsgWaitForMultipleObjectsEx(1, &event, INFINITE, QS_ALLINPUT, MWMO_INPUTAVAILABLE)
                : WaitForSingleObject(event, INFINITE);
        if (woken != WAIT_OBJECT_0 + 1) {
            return; // hashed (or the wait failed: the caller looks again)
        }
        serveWindows_();
    }
}

char* Win32DigestingCopier::TakeBuffer() {
    for (;;) {
        {
            Locked locked(lock_);
            if (!free_.empty()) {
                char* buffer = free_.back();
                free_.pop_back();
                return buffer;
            }
        }
        WaitForHashed();
    }
}

void Win32DigestingCopier::GiveBack(char* buffer) {
    Locked locked(lock_);
    free_.push_back(buffer);
}

bool Win32DigestingCopier::CopyChunks(HANDLE from, HANDLE to, std::size_t number) {
    for (std::size_t index = 0;; ++index) {
        char* buffer = TakeBuffer();
        // A file's read ends short only at its end; a pipe or a network file may give
        // less at a time.
        std::size_t size = 0;
        DWORD read = 0;
        BOOL ok = TRUE;
        while (size < kDigestChunk &&
               (ok = ReadFile(from, buffer + size, static_cast<DWORD>(kDigestChunk - size), &read,
                              nullptr)) &&
               read > 0) {
            size += read;
        }
        DWORD written = 0;
        if (!ok ||
            (size > 0 && (!WriteFile(to, buffer, static_cast<DWORD>(size), &written, nullptr) ||
                          written != size))) {
            GiveBack(buffer);
            return false;
        }
        if (size == 0) {
            GiveBack(buffer);
            return true;
        }
        {
            Locked locked(lock_);
            CopyDigests& copy = copies_[number];
            copy.chunks.emplace_back();
            ++copy.hashing;
            queue_.push_back({.copy = number, .index = index, .bytes = buffer, .size = size});
        }
        WakeConditionVariable(&work_);
        if (whileCopying_) {
            whileCopying_();
        }
        if (size < kDigestChunk) {
            return true;
        }
    }
}

std::optional<std::size_t> Win32DigestingCopier::Copy(std::string_view source,
                                                      std::string_view target) {
    const UniqueFile from(CreateFileA(std::string(source).c_str(), GENERIC_READ, FILE_SHARE_READ,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    BY_HANDLE_FILE_INFORMATION info{};
    if (!from || !GetFileInformationByHandle(from.get(), &info)) {
        return std::nullopt;
    }
    const std::string targetPath(target);
    const DWORD existing = GetFileAttributesA(targetPath.c_str());
    const bool targetIsNew = existing == INVALID_FILE_ATTRIBUTES;
    // Replacing a hidden or system file takes those attributes, as CopyFileA does.
    const DWORD keep = targetIsNew ? 0 : existing & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
    UniqueFile to(CreateFileA(targetPath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              keep | FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (!to) {
        return std::nullopt;
    }
    std::size_t number = 0;
    {
        Locked locked(lock_);
        number = copies_.size();
        copies_.emplace_back();
    }
    const bool copied = CopyChunks(from.get(), to.get(), number) &&
                        SetFileTime(to.get(), nullptr, nullptr, &info.ftLastWriteTime);
    to.reset();
    // The source's attributes, read-only included, as CopyFileA gives them.
    if (copied && SetFileAttributesA(targetPath.c_str(), info.dwFileAttributes)) {
        return number;
    }
    // A new file cut short (a full disk) would pass for the real one; a file that was
    // there before is never ours to delete.
    if (targetIsNew) {
        DeleteFileA(targetPath.c_str());
    }
    return std::nullopt;
}

Digest Win32DigestingCopier::DigestOf(std::size_t number) {
    for (;;) {
        {
            Locked locked(lock_);
            const CopyDigests& copy = copies_.at(number);
            if (copy.hashing == 0) {
                if (copy.failed) {
                    throw Error(std::string(texts::kNoDigest));
                }
                for (const Digest& chunk : copy.chunks) {
                    combined_.AddChunkDigest(chunk);
                }
                return combined_.Finish();
            }
        }
        WaitForHashed();
    }
}

} // namespace

std::unique_ptr<DigestingCopier> MakeDigestingCopier(std::function<void()> serveWindows,
                                                     std::function<void()> whileCopying) {
    return std::make_unique<Win32DigestingCopier>(std::move(serveWindows), std::move(whileCopying));
}

} // namespace installer::platform::win32
