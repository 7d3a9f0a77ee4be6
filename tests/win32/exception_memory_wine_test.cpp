// Install.exe's own storage for exceptions in flight and for each thread's caught ones
// (app/exception_memory.cpp), linked into this 32-bit test program in place of the
// runtime's, under Wine.

#include "common/error.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdlib>
#include <exception>
#include <new>
#include <vector>

namespace installer {
namespace {

DWORD WINAPI CountUncaught(void* result) {
    *static_cast<int*>(result) = std::uncaught_exceptions();
    try {
        throw Error("im Arbeiter");
    } catch (const Error&) {
        *static_cast<int*>(result) += 10 * std::uncaught_exceptions();
    }
    return 0;
}

// Starts a thread while this one unwinds, and records what that thread sees.
struct ThreadDuringUnwinding {
    int& seen_here;
    int& seen_there;
    ~ThreadDuringUnwinding() {
        seen_here = std::uncaught_exceptions();
        HANDLE thread = CreateThread(nullptr, 0, CountUncaught, &seen_there, 0, nullptr);
        if (thread != nullptr) {
            WaitForSingleObject(thread, INFINITE);
            CloseHandle(thread);
        }
    }
};

TEST(ExceptionMemory, EachThreadKeepsItsOwnExceptions) {
    int seen_here = -1;
    int seen_there = -1;
    try {
        ThreadDuringUnwinding during{seen_here, seen_there};
        throw Error("im Hauptfaden");
    } catch (const Error& error) {
        EXPECT_EQ(error.Text(), "im Hauptfaden");
        // The thread's own exception came and went while this one was on its way:
        // this one is still the one caught, and can be raised again.
        try {
            throw;
        } catch (const Error& again) {
            EXPECT_EQ(&again, &error);
        }
    }
    EXPECT_EQ(seen_here, 1);
    EXPECT_EQ(seen_there, 0); // neither before its own exception nor inside its handler
}

TEST(ExceptionMemory, OutOfMemoryIsStillRaisedWhenTheHeapHasNothingLeft) {
    // Takes all the heap the 32-bit process can have, large blocks first.
    std::vector<void*> taken;
    taken.reserve(100000);
    for (std::size_t size = std::size_t{64} << 20; size >= 8; size /= 2) {
        while (taken.size() < taken.capacity()) {
            void* block = std::malloc(size);
            if (block == nullptr) {
                break;
            }
            taken.push_back(block);
        }
    }
    ASSERT_EQ(std::malloc(8), nullptr) << "the heap did not run out";

    // Reporting it may run out again while it is handled (the program's error box
    // builds its text): that one is raised and taken in turn.
    int caught = 0;
    try {
        throw std::bad_alloc();
    } catch (const std::bad_alloc&) {
        try {
            throw std::bad_alloc();
        } catch (const std::bad_alloc&) {
            ++caught;
        }
        ++caught;
    }
    // The spare block is free again for the next one.
    try {
        throw std::bad_alloc();
    } catch (const std::bad_alloc&) {
        ++caught;
    }
    for (void* block : taken) {
        std::free(block);
    }
    EXPECT_EQ(caught, 3);
}

} // namespace
} // namespace installer
