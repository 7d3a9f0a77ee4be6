#pragma once

// A thread of the program's own, through the Win32 API (this toolchain's runtime has
// no std::thread). Whoever makes one must first make it stop, then let it go: the
// destructor waits for the thread to end.

#include "platform/win32/unique_handle.h"

#include <windows.h>

namespace installer::platform::win32 {

class WorkerThread {
public:
    // Runs `work(context)` on a new thread; a thread that cannot be made stays empty.
    // `work` must catch everything: an exception has nowhere to go.
    WorkerThread(LPTHREAD_START_ROUTINE work, void* context)
        : thread_(CreateThread(nullptr, kStack, work, context, STACK_SIZE_PARAM_IS_A_RESERVATION,
                               nullptr)) {}
    ~WorkerThread() {
        if (thread_) {
            WaitForSingleObject(thread_.get(), INFINITE);
        }
    }
    WorkerThread(WorkerThread&&) = default;
    WorkerThread(const WorkerThread&) = delete;
    WorkerThread& operator=(const WorkerThread&) = delete;

    explicit operator bool() const { return static_cast<bool>(thread_); }

private:
    // The workers hash and wait, nothing deeper: the default megabyte is address space
    // a 32-bit program can use better.
    static constexpr SIZE_T kStack = 64 * 1024;

    UniqueKernelHandle thread_;
};

// A lock for data that threads share, taken for the lifetime of a Locked.
class Lock {
public:
    Lock() = default;
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;

    SRWLOCK* get() { return &lock_; }

private:
    SRWLOCK lock_ = SRWLOCK_INIT;
};

class Locked {
public:
    explicit Locked(Lock& lock) : lock_(lock.get()) { AcquireSRWLockExclusive(lock_); }
    ~Locked() { ReleaseSRWLockExclusive(lock_); }
    Locked(const Locked&) = delete;
    Locked& operator=(const Locked&) = delete;

    // Gives the lock up until `condition` is woken, then takes it again.
    void Wait(CONDITION_VARIABLE& condition) {
        SleepConditionVariableSRW(&condition, lock_, INFINITE, 0);
    }

private:
    SRWLOCK* lock_;
};

} // namespace installer::platform::win32
