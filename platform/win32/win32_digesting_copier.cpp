#include "platform/win32/win32_digesting_copier.h"

#include "common/error.h"
#include "common/texts.h"
#include "platform/win32/unique_handle.h"
#include "platform/win32/worker_thread.h"

#include <windows.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace installer::platform::win32 {

namespace {

// At most this many workers: a 32-bit program's memory, and more than the copy can
// feed on any disk. With the processor's SHA instructions a worker hashes about as
// fast as a copy goes, and a few keep up.
constexpr DWORD kMostWorkers = 12;
constexpr DWORD kMostWorkersWithInstructions = 3;
// Buffers beyond one per worker, so that reading goes on while every worker hashes.
constexpr std::size_t kSpareBuffers = 4;
constexpr std::size_t kMostBuffers = kMostWorkers + kSpareBuffers;

struct Chunk {
    std::size_t copy = 0;
    std::size_t index = 0; // in chunks_
    char* bytes = nullptr;
    std::size_t size = 0;
};

// A copy's chunks lie one after another in chunks_: copies are made one at a time.
struct CopyDigests {
    std::size_t first = 0;
    std::size_t count = 0;
    std::size_t hashing = 0; // chunks handed out and not yet hashed
    bool failed = false;
};

class Win32DigestingCopier final : public DigestingCopier {
public:
    explicit Win32DigestingCopier(const WindowService& windows)
        : windows_(windows), hashed_(CreateEventA(nullptr, FALSE, FALSE, nullptr)) {
        SYSTEM_INFO system{};
        GetSystemInfo(&system);
        // One processor is the copy's; at least one worker where there is no other.
        const DWORD most = instructions_ ? kMostWorkersWithInstructions : kMostWorkers;
        workers_ = std::max<DWORD>(1, std::min(system.dwNumberOfProcessors - 1, most));
        // Made here, on the window thread: the system's hashing is set up once, before
        // any worker hashes.
        if (!instructions_) {
            hashes_ = std::make_unique<Sha256[]>(workers_);
        }
        // Not cleared: pages are touched only once a copy fills them.
        const std::size_t buffers = workers_ + kSpareBuffers;
        memory_ = std::make_unique_for_overwrite<char[]>(buffers * kDigestChunk);
        for (std::size_t i = 0; i < buffers; ++i) {
            free_[freeCount_++] = memory_.get() + i * kDigestChunk;
        }
        for (DWORD i = 0; i < workers_; ++i) {
            if (!hashed_ || !threads_[i].Start(&Win32DigestingCopier::Work, this)) {
                Stop();
                RaiseNoDigest();
            }
        }
    }

    ~Win32DigestingCopier() override { Stop(); }

    std::optional<std::size_t> Copy(std::string_view source, std::string_view target) override;
    Digest DigestOf(std::size_t number) override;

private:
    static DWORD WINAPI Work(void* self);
    // With the system's `hash`, or with the processor's instructions when null.
    void Hash(Sha256* hash);
    void Stop();

    // Waits until a worker has hashed a chunk, serving the windows meanwhile.
    void WaitForHashed();
    char* TakeBuffer();
    void GiveBack(char* buffer);
    bool CopyChunks(HANDLE from, HANDLE to, std::size_t number);

    WindowService windows_;
    UniqueKernelHandle hashed_; // set whenever a chunk has been hashed
    const bool instructions_ = HasShaInstructions();
    DWORD workers_ = 0;
    std::unique_ptr<Sha256[]> hashes_; // one per worker, without the instructions
    std::unique_ptr<char[]> memory_;   // the buffers
    ChunkedDigest combined_;           // the window thread's

    // Shared with the workers, under the lock. Each queued chunk holds a buffer, so
    // the queue is never longer than there are buffers.
    Lock lock_;
    CONDITION_VARIABLE work_ = CONDITION_VARIABLE_INIT;
    std::array<Chunk, kMostBuffers> queue_{};
    std::size_t queueFirst_ = 0;
    std::size_t queueCount_ = 0;
    std::array<char*, kMostBuffers> free_{};
    std::size_t freeCount_ = 0;
    // Touched by the workers under the lock only, so they may grow meanwhile.
    std::vector<CopyDigests> copies_;
    std::vector<Digest> chunks_;
    DWORD nextWorker_ = 0;
    bool stopping_ = false;

    std::array<WorkerThread, kMostWorkers> threads_; // last: ended before what they use
};

void Win32DigestingCopier::Stop() {
    {
        Locked locked(lock_);
        stopping_ = true;
    }
    WakeAllConditionVariable(&work_);
    for (WorkerThread& thread : threads_) {
        thread.Join();
    }
}

// A thread's first frame on 32-bit Windows is aligned to 4 bytes only, where the
// compiler's 16-byte values (the SHA instructions' state) need 16: realigned here.
__attribute__((force_align_arg_pointer)) DWORD WINAPI Win32DigestingCopier::Work(void* self) {
    auto* copier = static_cast<Win32DigestingCopier*>(self);
    Sha256* hash = nullptr;
    {
        Locked locked(copier->lock_);
        const DWORD worker = copier->nextWorker_++;
        hash = copier->instructions_ ? nullptr : &copier->hashes_[worker];
    }
    copier->Hash(hash);
    return 0;
}

void Win32DigestingCopier::Hash(Sha256* hash) {
    for (;;) {
        Chunk chunk;
        {
            Locked locked(lock_);
            while (queueCount_ == 0 && !stopping_) {
                locked.Wait(work_);
            }
            if (stopping_) {
                return;
            }
            chunk = queue_[queueFirst_];
            queueFirst_ = (queueFirst_ + 1) % kMostBuffers;
            --queueCount_;
        }
        Digest digest{};
        bool hashed = true;
        try {
            if (hash != nullptr) {
                hash->Update(chunk.bytes, chunk.size);
                digest = hash->Finish();
            } else {
                digest = Sha256WithShaInstructions(chunk.bytes, chunk.size);
            }
        } catch (...) {
            hashed = false;
        }
        {
            Locked locked(lock_);
            CopyDigests& copy = copies_[chunk.copy];
            chunks_[chunk.index] = digest;
            copy.failed = copy.failed || !hashed;
            --copy.hashing;
            free_[freeCount_++] = chunk.bytes;
        }
        SetEvent(hashed_.get());
    }
}

void Win32DigestingCopier::WaitForHashed() {
    HANDLE event = hashed_.get();
    for (;;) {
        const DWORD woken =
            windows_.serve != nullptr
                ? MsgWaitForMultipleObjectsEx(1, &event, INFINITE, QS_ALLINPUT, MWMO_INPUTAVAILABLE)
                : WaitForSingleObject(event, INFINITE);
        if (woken != WAIT_OBJECT_0 + 1) {
            return; // hashed (or the wait failed: the caller looks again)
        }
        windows_.serve(windows_.context);
    }
}

char* Win32DigestingCopier::TakeBuffer() {
    for (;;) {
        {
            Locked locked(lock_);
            if (freeCount_ > 0) {
                return free_[--freeCount_];
            }
        }
        WaitForHashed();
    }
}

void Win32DigestingCopier::GiveBack(char* buffer) {
    Locked locked(lock_);
    free_[freeCount_++] = buffer;
}

bool Win32DigestingCopier::CopyChunks(HANDLE from, HANDLE to, std::size_t number) {
    for (;;) {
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
            ++copy.count;
            ++copy.hashing;
            queue_[(queueFirst_ + queueCount_++) % kMostBuffers] = {
                .copy = number, .index = chunks_.size(), .bytes = buffer, .size = size};
            chunks_.emplace_back();
        }
        WakeConditionVariable(&work_);
        if (windows_.whileCopying != nullptr) {
            windows_.whileCopying(windows_.context);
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
    // A new file is made new rather than truncated: Linux flushes a file truncated and
    // written again when it is closed, which keeps Wine's close of a large copy (and
    // the window) waiting a tenth of a second.
    UniqueFile to(CreateFileA(targetPath.c_str(), GENERIC_WRITE, 0, nullptr,
                              targetIsNew ? CREATE_NEW : CREATE_ALWAYS,
                              keep | FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (!to) {
        return std::nullopt;
    }
    std::size_t number = 0;
    {
        Locked locked(lock_);
        number = copies_.size();
        copies_.push_back({.first = chunks_.size()});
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
            const CopyDigests& copy = copies_[number];
            if (copy.hashing == 0) {
                if (copy.failed) {
                    RaiseNoDigest();
                }
                for (std::size_t i = 0; i < copy.count; ++i) {
                    combined_.AddChunkDigest(chunks_[copy.first + i]);
                }
                return combined_.Finish();
            }
        }
        WaitForHashed();
    }
}

} // namespace

std::unique_ptr<DigestingCopier> MakeDigestingCopier(const WindowService& windows) {
    return std::make_unique<Win32DigestingCopier>(windows);
}

} // namespace installer::platform::win32
