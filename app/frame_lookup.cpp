// The unwinder of the C++ runtime finds a frame's description through these functions.
// The runtime's own versions keep every table registered in a sorted index, behind a
// lock, with the readers for every address encoding, for programs that load code at
// run time (about 10 KB). This program has one table, its own, registered once before
// any thread starts; a plain walk through it for each frame is enough, as an exception
// is raised only for an error the user is then shown.

#if defined(__i386__) && !defined(__SEH__) && !defined(__USING_SJLJ_EXCEPTIONS__)

#include "app/frame_lookup.h"
#include "app/frame_table.h"

#include <cstdint>

namespace {

const unsigned char* g_frames = nullptr;

} // namespace

extern "C" {

// Called by the start-up code with the program's table, before main. `object` is the
// registry's storage for the table; it is not needed here.
void __register_frame_info(const void* begin, void* /*object*/) {
    g_frames = static_cast<const unsigned char*>(begin);
}

// Called at exit. The table stays: the program's last destructors run after this, and
// an error raised in one of them still needs it.
void* __deregister_frame_info(const void* /*begin*/) {
    return nullptr;
}

const void* _Unwind_Find_FDE(void* pc, dwarf_eh_bases* bases) {
    if (g_frames == nullptr) {
        return nullptr;
    }
    const installer::runtime::FoundFrame found =
        installer::runtime::FindFrame(g_frames, reinterpret_cast<std::uintptr_t>(pc));
    if (found.description != nullptr) {
        bases->tbase = nullptr;
        bases->dbase = nullptr;
        bases->func = reinterpret_cast<void*>(found.start);
    }
    return found.description;
}

} // extern "C"

#endif
