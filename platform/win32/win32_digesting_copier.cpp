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
// How far the copy may run ahead of the hashing, in chunks. They cost no memory of
// ours: the workers read them back from the system's cache.
constexpr std::size_t kMostQueued = 16;
// A chunk is read and written in pieces. Wine on a busy machine held whole-megabyte
// writes up for a tenth to half a second now and then (in 5 of 20 copies of 26 files
// of 20 MiB; in pieces of 256 KiB in none); and the piece just read is still in the
// processor's cache when it is written.
constexpr DWORD kPiece = 256 * 1024;

struct Chunk {
    std::size_t copy = 0;
    std::size_t index = 0; // in chunks_
    HANDLE readBack = nullptr;
    std::uint64_t offset = 0;
    std::size_t size = 0;
};

// A copy's chunks lie one after another in chunks_: copies are made one at a time.
struct CopyDigests {
    std::size_t first = 0;
    std::size_t count = 0;
    // The chunks written and not yet hashed, and one more while the copy writes.
    std::size_t outstanding = 1;
    bool failed = false;
    bool closed = false; // nothing outstanding, and the target closed
    // Held until then: nothing else can open the target to write while the copy's
    // handle is open. The workers read it back through a handle of their own, so that
    // their reads leave the copy's position in the file alone.
    UniqueFile target;
    UniqueFile readBack;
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
        // One buffer for the copy and one for each worker, none of them passed from
        // one processor to another: writing into memory that another processor has
        // just read made the copy's reads two and a half times as slow. Not cleared:
        // pages are touched only once a copy fills them.
        memory_ = std::make_unique_for_overwrite<char[]>((workers_ + 1) * kDigestChunk);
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
    void Settle() override {
        // Only this thread adds copies.
        for (std::size_t number = 0; number < copies_.size(); ++number) {
            WaitFor(number);
        }
    }

private:
    static DWORD WINAPI Work(void* self);
    // With the system's `hash`, or with the processor's instructions when null; into
    // the worker's own `buffer`.
    void Hash(Sha256* hash, char* buffer);
    void Stop();

    // For WaitFor: room in the queue, in place of a copy's number.
    static constexpr std::size_t kRoom = SIZE_MAX;
    // Waits until copy `number`'s target is closed (or with kRoom until there is room
    // in the queue), serving the windows meanwhile.
    void WaitFor(std::size_t number);
    void WaitForHashed();
    bool CopyChunks(HANDLE from, HANDLE to, HANDLE readBack, std::size_t number);
    // One thing less that copy `number` waits for (a chunk hashed, or the copy done
    // writing); closes its target once nothing is left.
    void Release(std::size_t number);

    WindowService windows_;
    UniqueKernelHandle hashed_; // set when a chunk is hashed while the copy waits
    const bool instructions_ = HasShaInstructions();
    DWORD workers_ = 0;
    std::unique_ptr<Sha256[]> hashes_; // one per worker, without the instructions
    std::unique_ptr<char[]> memory_;   // the buffers: the copy's first, then the workers'
    ChunkedDigest combined_;           // the window thread's

    // Shared with the workers, under the lock.
    Lock lock_;
    CONDITION_VARIABLE work_ = CONDITION_VARIABLE_INIT;
    std::array<Chunk, kMostQueued> queue_{};
    std::size_t queueFirst_ = 0;
    std::size_t queueCount_ = 0;
    // Touched by the workers under the lock only, so they may grow meanwhile.
    std::vector<CopyDigests> copies_;
    std::vector<Digest> chunks_;
    DWORD nextWorker_ = 0;
    bool waiting_ = false; // the window thread waits for hashed_
    bool stopping_ = false;

    std::array<WorkerThread, kMostWorkers> threads_; // last: ended before what they use
};

void Win32DigestingCopier::Stop() {
    {
        Locked locked(lock_);
        stopping_ = true;
    }
    // One wake for each worker that may wait; one busy meanwhile sees the stop before
    // it waits again.
    for (DWORD i = 0; i < workers_; ++i) {
        WakeConditionVariable(&work_);
    }
    for (WorkerThread& thread : threads_) {
        thread.Join();
    }
}

// A thread's first frame on 32-bit Windows is aligned to 4 bytes only, where the
// compiler's 16-byte values (the SHA instructions' state) need 16: realigned here.
__attribute__((force_align_arg_pointer)) DWORD WINAPI Win32DigestingCopier::Work(void* self) {
    auto* copier = static_cast<Win32DigestingCopier*>(self);
    DWORD worker = 0;
    {
        Locked locked(copier->lock_);
        worker = copier->nextWorker_++;
    }
    copier->Hash(copier->instructions_ ? nullptr : &copier->hashes_[worker],
                 copier->memory_.get() + (worker + 1) * kDigestChunk);
    return 0;
}

void Win32DigestingCopier::Hash(Sha256* hash, char* buffer) {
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
            queueFirst_ = (queueFirst_ + 1) % kMostQueued;
            --queueCount_;
        }
        // The bytes that reached the target, read back while nothing else can write it.
        OVERLAPPED at{};
        at.Offset = static_cast<DWORD>(chunk.offset);
        at.OffsetHigh = static_cast<DWORD>(chunk.offset >> 32);
        DWORD read = 0;
        bool hashed =
            ReadFile(chunk.readBack, buffer, static_cast<DWORD>(chunk.size), &read, &at) &&
            read == chunk.size;
        Digest digest{};
        try {
            if (hashed && hash != nullptr) {
                hash->Update(buffer, chunk.size);
                digest = hash->Finish();
            } else if (hashed) {
                digest = Sha256WithShaInstructions(buffer, chunk.size);
            }
        } catch (...) {
            hashed = false;
        }
        {
            Locked locked(lock_);
            CopyDigests& copy = copies_[chunk.copy];
            chunks_[chunk.index] = digest;
            copy.failed = copy.failed || !hashed;
        }
        Release(chunk.copy);
    }
}

void Win32DigestingCopier::Release(std::size_t number) {
    UniqueFile done;
    UniqueFile doneReading;
    bool wake = false;
    {
        Locked locked(lock_);
        CopyDigests& copy = copies_[number];
        if (--copy.outstanding == 0) {
            done.reset(copy.target.release());
            doneReading.reset(copy.readBack.release());
        }
        wake = waiting_;
    }
    if (done) {
        // Outside the lock: closing a large file can take a while.
        doneReading.reset();
        done.reset();
        Locked locked(lock_);
        copies_[number].closed = true;
        wake = waiting_;
    }
    if (wake) {
        SetEvent(hashed_.get());
    }
}

void Win32DigestingCopier::WaitFor(std::size_t number) {
    for (;;) {
        {
            Locked locked(lock_);
            waiting_ = number == kRoom ? queueCount_ == kMostQueued : !copies_[number].closed;
            if (!waiting_) {
                return;
            }
        }
        WaitForHashed();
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

bool Win32DigestingCopier::CopyChunks(HANDLE from, HANDLE to, HANDLE readBack, std::size_t number) {
    char* buffer = memory_.get();
    for (std::uint64_t offset = 0;;) {
        // A file's read ends short only at its end; a pipe or a network file may give
        // less at a time.
        std::size_t size = 0;
        DWORD read = 0;
        DWORD written = 0;
        BOOL ok = TRUE;
        while (size < kDigestChunk &&
               (ok = ReadFile(from, buffer + size,
                              std::min(kPiece, static_cast<DWORD>(kDigestChunk - size)), &read,
                              nullptr)) &&
               read > 0) {
            if (!WriteFile(to, buffer + size, read, &written, nullptr) || written != read) {
                return false;
            }
            size += read;
        }
        if (!ok) {
            return false;
        }
        if (size == 0) {
            return true;
        }
        // Only this thread adds to the queue: once there is room, there stays room.
        WaitFor(kRoom);
        {
            Locked locked(lock_);
            CopyDigests& copy = copies_[number];
            ++copy.count;
            ++copy.outstanding;
            queue_[(queueFirst_ + queueCount_++) % kMostQueued] = {.copy = number,
                                                                   .index = chunks_.size(),
                                                                   .readBack = readBack,
                                                                   .offset = offset,
                                                                   .size = size};
            chunks_.emplace_back();
        }
        WakeConditionVariable(&work_);
        if (windows_.whileCopying != nullptr) {
            windows_.whileCopying(windows_.context);
        }
        if (size < kDigestChunk) {
            return true;
        }
        offset += size;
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
    // written again when it is closed, which keeps Wine's close of a large copy
    // waiting a tenth of a second.
    UniqueFile to(CreateFileA(targetPath.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                              targetIsNew ? CREATE_NEW : CREATE_ALWAYS,
                              keep | FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (!to) {
        return std::nullopt;
    }
    const HANDLE file = to.get();
    // The same file again, not opened by name, which a re-pointed folder could send
    // elsewhere.
    UniqueFile readBack(ReOpenFile(file, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, 0));
    const HANDLE reading = readBack.get();
    std::size_t number = 0;
    {
        Locked locked(lock_);
        number = copies_.size();
        copies_.push_back(
            {.first = chunks_.size(), .target = std::move(to), .readBack = std::move(readBack)});
    }
    const bool copied = reading != INVALID_HANDLE_VALUE &&
                        CopyChunks(from.get(), file, reading, number) &&
                        SetFileTime(file, nullptr, nullptr, &info.ftLastWriteTime);
    // The workers close the target once they have hashed it. Its handles do not stand
    // in the way of setting its attributes by name meanwhile: sharing is about reading,
    // writing and deleting.
    Release(number);
    // The source's attributes, read-only included, as CopyFileA gives them.
    if (copied && SetFileAttributesA(targetPath.c_str(), info.dwFileAttributes)) {
        return number;
    }
    // A new file cut short (a full disk) would pass for the real one; a file that was
    // there before is never ours to delete.
    if (targetIsNew) {
        WaitFor(number);
        DeleteFileA(targetPath.c_str());
    }
    return std::nullopt;
}

Digest Win32DigestingCopier::DigestOf(std::size_t number) {
    // Closed, so that a copy that differs can be deleted right away.
    WaitFor(number);
    Locked locked(lock_);
    const CopyDigests& copy = copies_[number];
    if (copy.failed) {
        RaiseNoDigest();
    }
    for (std::size_t i = 0; i < copy.count; ++i) {
        combined_.AddChunkDigest(chunks_[copy.first + i]);
    }
    return combined_.Finish();
}

} // namespace

std::unique_ptr<DigestingCopier> MakeDigestingCopier(const WindowService& windows) {
    return std::make_unique<Win32DigestingCopier>(windows);
}

} // namespace installer::platform::win32
