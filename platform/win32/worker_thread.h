#pragma once

// A thread of the program's own, through the Win32 API (this toolchain's runtime has
// no std::thread). Whoever makes one must first make it stop, then let it go: the
// destructor waits for the thread to end.

#include "platform/win32/unique_handle.h"

#include <windows.h>

namespace installer::platform::win32 {

class WorkerThread {
public:
    WorkerThread() = default;
    ~WorkerThread() { Join(); }
    WorkerThread(const WorkerThread&) = delete;
    WorkerThread& operator=(const WorkerThread&) = delete;

    // Runs `work(context)` on a new thread; false when none could be made. `work`
    // must catch everything: an exception has nowhere to go.
    bool Start(LPTHREAD_START_ROUTINE work, void* context) {
        thread_.reset(CreateThread(nullptr, kStack, work, context,
                                   STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr));
        return static_cast<bool>(thread_);
    }
    // Waits for the thread to end (at once when none runs).
    void Join() {
        if (thread_) {
            WaitForSingleObject(thread_.get(), INFINITE);
            thread_.reset();
        }
    }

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
