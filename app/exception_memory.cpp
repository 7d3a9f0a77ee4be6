// Where the C++ runtime keeps an exception in flight and each thread's list of caught
// exceptions, as this program defines them for itself on 32-bit Windows. The runtime's
// own versions carry an emergency pool behind a lock of its thread library and the
// compiler's emulated thread-local storage (together about 5.5 KB); the program needs
// a block per exception from the heap, two spare blocks for when the heap has none left
// (so that running out of memory is still reported as the library's failure), and a
// Win32 thread-local slot.

#if defined(__i386__) && !defined(__SEH__) && !defined(__USING_SJLJ_EXCEPTIONS__)

#include "app/exception_header.h"

#include <windows.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <exception>

// The start-up code's list of thread-local slots whose values are freed at each
// thread's end.
extern "C" int __mingwthr_key_dtor(DWORD key, void (*destructor)(void*));

namespace {

using Header = installer::runtime::ExceptionHeader;

// The spare blocks: each large enough for any exception the program raises (its error
// type, or the library's out-of-memory ones), taken by one exception at a time. Two, as
// reporting that memory ran out can run out again while the first is handled.
struct alignas(16) Spare {
    unsigned char bytes[sizeof(Header) + 160];
    volatile LONG taken;
};
Spare g_spares[2];

// Each thread's list of the exceptions it has caught, as the runtime keeps it.
struct CaughtExceptions {
    void* caught;
    unsigned int uncaught;
};

DWORD Slot() {
    static volatile LONG slot = static_cast<LONG>(TLS_OUT_OF_INDEXES);
    if (slot == static_cast<LONG>(TLS_OUT_OF_INDEXES)) {
        const DWORD made = TlsAlloc();
        if (made == TLS_OUT_OF_INDEXES) {
            std::terminate();
        }
        if (InterlockedCompareExchange(&slot, static_cast<LONG>(made),
                                       static_cast<LONG>(TLS_OUT_OF_INDEXES)) !=
            static_cast<LONG>(TLS_OUT_OF_INDEXES)) {
            TlsFree(made); // another thread made it first
        } else {
            // A thread's list goes with the thread (the start-up code calls this at
            // each thread's end).
            __mingwthr_key_dtor(made, std::free);
        }
    }
    return static_cast<DWORD>(slot);
}

} // namespace

extern "C" {

void* __cxa_allocate_exception(std::size_t size) noexcept {
    void* block = std::malloc(sizeof(Header) + size);
    if (block == nullptr && sizeof(Header) + size <= sizeof Spare::bytes) {
        for (Spare& spare : g_spares) {
            if (InterlockedExchange(&spare.taken, 1) == 0) {
                block = spare.bytes;
                break;
            }
        }
    }
    if (block == nullptr) {
        std::terminate();
    }
    std::memset(block, 0, sizeof(Header));
    return static_cast<unsigned char*>(block) + sizeof(Header);
}

void __cxa_free_exception(void* object) noexcept {
    unsigned char* block = static_cast<unsigned char*>(object) - sizeof(Header);
    for (Spare& spare : g_spares) {
        if (block == spare.bytes) {
            InterlockedExchange(&spare.taken, 0);
            return;
        }
    }
    std::free(block);
}

void* __cxa_get_globals() noexcept {
    const DWORD slot = Slot();
    void* list = TlsGetValue(slot);
    if (list == nullptr) {
        list = std::calloc(1, sizeof(CaughtExceptions));
        if (list == nullptr || !TlsSetValue(slot, list)) {
            std::terminate();
        }
    }
    return list;
}

void* __cxa_get_globals_fast() noexcept {
    return __cxa_get_globals();
}

} // extern "C"

#endif
