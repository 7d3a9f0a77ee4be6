#pragma once

// The functions by which the C++ runtime's unwinder finds a frame's description, as
// this program defines them for itself (frame_lookup.cpp) on 32-bit Windows.

extern "C" {

// What the unwinder is told about the frame found, besides its description: the bases
// for text- and data-relative addresses (none in a program's own table) and where the
// function begins.
struct dwarf_eh_bases {
    void* tbase;
    void* dbase;
    void* func;
};

void __register_frame_info(const void* begin, void* object);
void* __deregister_frame_info(const void* begin);
const void* _Unwind_Find_FDE(void* pc, dwarf_eh_bases* bases);

} // extern "C"
