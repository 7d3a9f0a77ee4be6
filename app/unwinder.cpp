// The unwinder that carries the program's exceptions from where they are raised to
// their handler, in place of the C++ runtime's (about 13 KB, with the machinery for
// forced unwinding, back traces, signal frames and every expression the tables may
// hold). It does what the runtime's exception code asks of it on 32-bit Windows: find
// each frame's description, let the frame's unwinding routine look for a handler
// (first pass) and then run the cleanups and enter the handler (second pass), and go on
// after a cleanup.

#if defined(__i386__) && !defined(__SEH__) && !defined(__USING_SJLJ_EXCEPTIONS__)

#include "app/frame_lookup.h"
#include "app/frame_rules.h"
#include "app/frame_table.h"

#include <cstdint>
#include <cstdlib>
#include <unwind.h>

namespace {

using installer::runtime::kFrameRegisters;

// Register numbers in the tables.
constexpr unsigned kEax = 0;
constexpr unsigned kEdx = 2;
constexpr unsigned kEbx = 3;
constexpr unsigned kEsp = 4;
constexpr unsigned kEbp = 5;
constexpr unsigned kEsi = 6;
constexpr unsigned kEdi = 7;
constexpr unsigned kEip = 8;

// The registers the entry points below save, in their order: what the caller of the
// entry point has in them once the call returns.
struct Saved {
    std::uintptr_t ebx, esi, edi, ebp, esp, eip;
};

// What a landing pad is entered with, in the order the code that enters it reads it.
struct Landing {
    std::uintptr_t ebx, esi, edi, ebp, esp, eip, eax, edx;
};

} // namespace

// One frame as the exception code sees it: its registers (eip the return address into
// it), its frame address, handler table and function start, and the registers its
// unwinding routine sets for the landing pad.
struct _Unwind_Context {
    std::uintptr_t registers[kFrameRegisters];
    std::uintptr_t frame;
    std::uintptr_t data_area;
    std::uintptr_t function;
    installer::runtime::FrameRules rules;
    unsigned return_address_column;
    std::uintptr_t landing_eax;
    std::uintptr_t landing_edx;
};

namespace {

using Personality = _Unwind_Reason_Code (*)(int, _Unwind_Action, _Unwind_Exception_Class,
                                            _Unwind_Exception*, _Unwind_Context*);

// Describes the frame whose registers `context` holds; the personality routine, or
// none. False where no description covers it: the end of the program's frames.
bool Describe(_Unwind_Context& context, Personality& personality) {
    dwarf_eh_bases bases;
    const void* found =
        _Unwind_Find_FDE(reinterpret_cast<void*>(context.registers[kEip] - 1), &bases);
    if (found == nullptr) {
        return false;
    }
    const installer::runtime::Description description =
        installer::runtime::ReadDescription(static_cast<const unsigned char*>(found));
    context.rules = installer::runtime::RulesAt(description, context.registers[kEip]);
    context.frame = installer::runtime::FrameAddress(context.rules, context.registers);
    context.data_area = description.data_area;
    context.function = description.start;
    context.return_address_column = description.common.return_address_column;
    std::uintptr_t routine = description.common.personality;
    if (routine != 0 && description.common.personality_indirect) {
        routine = *reinterpret_cast<const std::uintptr_t*>(routine);
    }
    personality = reinterpret_cast<Personality>(routine);
    return true;
}

// Moves `context` to the frame's caller.
bool Step(_Unwind_Context& context) {
    std::uintptr_t caller[kFrameRegisters];
    if (!installer::runtime::CallerRegisters(context.rules, context.return_address_column, kEsp,
                                             context.registers, caller)) {
        return false;
    }
    for (unsigned r = 0; r < kFrameRegisters; ++r) {
        context.registers[r] = caller[r];
    }
    context.registers[kEip] = caller[context.return_address_column];
    return true;
}

_Unwind_Context Start(const Saved& saved) {
    _Unwind_Context context{};
    context.registers[kEbx] = saved.ebx;
    context.registers[kEsi] = saved.esi;
    context.registers[kEdi] = saved.edi;
    context.registers[kEbp] = saved.ebp;
    context.registers[kEsp] = saved.esp;
    context.registers[kEip] = saved.eip;
    return context;
}

[[noreturn]] void Enter(const _Unwind_Context& context);

// The second pass: the cleanups of every frame up to the handler's, and the handler.
// Returns only where the frames end before the handler or a routine fails.
_Unwind_Reason_Code Clean(_Unwind_Exception* exception, _Unwind_Context context) {
    for (;;) {
        Personality personality;
        if (!Describe(context, personality)) {
            return _URC_FATAL_PHASE2_ERROR;
        }
        const bool handler = context.frame == exception->private_2;
        if (personality != nullptr) {
            const _Unwind_Reason_Code code =
                personality(1, _UA_CLEANUP_PHASE | (handler ? _UA_HANDLER_FRAME : 0),
                            exception->exception_class, exception, &context);
            if (code == _URC_INSTALL_CONTEXT) {
                Enter(context);
            }
            if (code != _URC_CONTINUE_UNWIND) {
                return _URC_FATAL_PHASE2_ERROR;
            }
        }
        if (handler || !Step(context)) {
            return _URC_FATAL_PHASE2_ERROR;
        }
    }
}

} // namespace

extern "C" {

// The entry points' second halves, called from the first with the caller's registers.
[[gnu::used, gnu::externally_visible]] _Unwind_Reason_Code
installer_unwind_raise(_Unwind_Exception* exception,
                       const Saved* saved) asm("installer_unwind_raise");
[[gnu::used, gnu::externally_visible]] void
installer_unwind_resume(_Unwind_Exception* exception,
                        const Saved* saved) asm("installer_unwind_resume");
[[gnu::used, gnu::externally_visible]] _Unwind_Reason_Code
installer_unwind_raise(_Unwind_Exception* exception, const Saved* saved) {
    exception->private_1 = 0;
    exception->private_2 = 0;
    // The first pass: which frame handles it.
    _Unwind_Context context = Start(*saved);
    for (;;) {
        Personality personality;
        if (!Describe(context, personality)) {
            return _URC_END_OF_STACK;
        }
        if (personality != nullptr) {
            const _Unwind_Reason_Code code =
                personality(1, _UA_SEARCH_PHASE, exception->exception_class, exception, &context);
            if (code == _URC_HANDLER_FOUND) {
                break;
            }
            if (code != _URC_CONTINUE_UNWIND) {
                return _URC_FATAL_PHASE1_ERROR;
            }
        }
        if (!Step(context)) {
            return _URC_END_OF_STACK;
        }
    }
    exception->private_2 = context.frame;
    return Clean(exception, Start(*saved));
}

[[gnu::used, gnu::externally_visible]] void installer_unwind_resume(_Unwind_Exception* exception,
                                                                    const Saved* saved) {
    Clean(exception, Start(*saved));
    std::abort();
}

// The runtime's entry points save the registers their caller keeps, its stack pointer
// after the return and the return address, and hand them to the halves above. A
// rethrow is raised anew: there is no forced unwinding to go on with.
#define INSTALLER_UNWIND_ENTRY(half)                                                               \
    asm("movl 4(%esp), %ecx\n"                                                                     \
        "leal 4(%esp), %edx\n"                                                                     \
        "pushl (%esp)\n"                                                                           \
        "pushl %edx\n"                                                                             \
        "pushl %ebp\n"                                                                             \
        "pushl %edi\n"                                                                             \
        "pushl %esi\n"                                                                             \
        "pushl %ebx\n"                                                                             \
        "movl %esp, %edx\n"                                                                        \
        "pushl %edx\n"                                                                             \
        "pushl %ecx\n"                                                                             \
        "call " half "\n"                                                                          \
        "addl $32, %esp\n"                                                                         \
        "ret\n")

[[gnu::naked]] _Unwind_Reason_Code _Unwind_RaiseException(_Unwind_Exception*) {
    INSTALLER_UNWIND_ENTRY("installer_unwind_raise");
}
[[gnu::naked]] _Unwind_Reason_Code _Unwind_Resume_or_Rethrow(_Unwind_Exception*) {
    INSTALLER_UNWIND_ENTRY("installer_unwind_raise");
}
[[gnu::naked]] void _Unwind_Resume(_Unwind_Exception*) {
    INSTALLER_UNWIND_ENTRY("installer_unwind_resume");
}

// The landing pad entered: its frame's registers, the stack as the call left it once
// its pushed arguments are gone, and the two values the unwinding routine set.
[[gnu::naked, noreturn]] void installer_unwind_enter(const Landing*) {
    asm("movl 4(%esp), %ecx\n"
        "movl 0(%ecx), %ebx\n"
        "movl 4(%ecx), %esi\n"
        "movl 8(%ecx), %edi\n"
        "movl 12(%ecx), %ebp\n"
        "movl 24(%ecx), %eax\n"
        "movl 28(%ecx), %edx\n"
        "movl 16(%ecx), %esp\n"
        "jmp *20(%ecx)\n");
}

void _Unwind_DeleteException(_Unwind_Exception* exception) {
    if (exception->exception_cleanup != nullptr) {
        exception->exception_cleanup(_URC_FOREIGN_EXCEPTION_CAUGHT, exception);
    }
}

void _Unwind_SetGR(_Unwind_Context* context, int index, _Unwind_Word value) {
    if (index == kEax) {
        context->landing_eax = value;
    } else if (index == kEdx) {
        context->landing_edx = value;
    } else {
        std::abort();
    }
}

void _Unwind_SetIP(_Unwind_Context* context, _Unwind_Ptr value) {
    context->registers[kEip] = value;
}

_Unwind_Ptr _Unwind_GetIPInfo(_Unwind_Context* context, int* before_instruction) {
    *before_instruction = 0;
    return context->registers[kEip];
}

_Unwind_Ptr _Unwind_GetIP(_Unwind_Context* context) {
    return context->registers[kEip];
}

void* _Unwind_GetLanguageSpecificData(_Unwind_Context* context) {
    return reinterpret_cast<void*>(context->data_area);
}

_Unwind_Ptr _Unwind_GetRegionStart(_Unwind_Context* context) {
    return context->function;
}

// No text- or data-relative addresses in the program's own tables.
_Unwind_Ptr _Unwind_GetDataRelBase(_Unwind_Context*) {
    return 0;
}
_Unwind_Ptr _Unwind_GetTextRelBase(_Unwind_Context*) {
    return 0;
}

} // extern "C"

namespace {

void Enter(const _Unwind_Context& context) {
    const Landing landing{context.registers[kEbx],
                          context.registers[kEsi],
                          context.registers[kEdi],
                          context.registers[kEbp],
                          context.registers[kEsp] + context.rules.argument_bytes,
                          context.registers[kEip],
                          context.landing_eax,
                          context.landing_edx};
    installer_unwind_enter(&landing);
}

} // namespace

#endif
