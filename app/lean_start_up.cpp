// Two parts of the C runtime's start-up that this program has no use for, defined here
// so that the library's versions stay out of Install.exe (about 3.5 KB with the section
// lookups and the console output they bring).

#include <cstdlib>

extern "C" {

// The linker's list of data references into DLLs that the start-up code must patch
// once the DLLs are loaded ("pseudo relocations"). The program takes only functions from
// DLLs, through their import thunks, so the list is empty; should a change ever make it
// otherwise, the program stops at once at its start instead of running unpatched.
extern const char __RUNTIME_PSEUDO_RELOC_LIST__[];
extern const char __RUNTIME_PSEUDO_RELOC_LIST_END__[];

void _pei386_runtime_relocator() {
    const char* begin = __RUNTIME_PSEUDO_RELOC_LIST__;
    const char* end = __RUNTIME_PSEUDO_RELOC_LIST_END__;
    // Compared as the linker placed them, not as two distinct objects of the language.
    asm("" : "+r"(begin), "+r"(end));
    if (begin != end) {
        std::abort();
    }
}

// The handler of errors in the math library's functions: the library's prints them to
// the console, which a windowed program does not have, and the start-up code installs
// it only when asked to at build time. The program calls no such function.
struct _exception;
int _matherr(struct _exception*) {
    return 0;
}

} // extern "C"
