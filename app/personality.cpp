// The unwinding routine of the program's C++ functions, in place of the runtime's
// (about 3.6 KB, with the `throw(...)` lists of older C++ and the caching its
// other routines need): it reads a function's handler table, finds the entry for the
// call an exception left, and says whether a handler there takes the exception
// (first pass), or enters that handler or the cleanups on the way (second pass).

#if defined(__i386__) && !defined(__SEH__) && !defined(__USING_SJLJ_EXCEPTIONS__)

#include "app/exception_header.h"
#include "app/handler_table.h"

#include <cstdint>
#include <cstdlib>
#include <exception>
#include <typeinfo>
#include <unwind.h>

namespace {

using installer::runtime::Action;
using installer::runtime::AllowedTypes;
using installer::runtime::CallEntry;
using installer::runtime::CheckHandlerTable;
using installer::runtime::Fault;
using installer::runtime::HandlerTable;
using installer::runtime::ReadAction;
using installer::runtime::ReadCall;
using installer::runtime::ReadUnsignedLeb128;

// The exceptions C++ code of this compiler raises ("GNUCC++" and a version byte); any
// other is taken only by a handler for every exception.
constexpr _Unwind_Exception_Class kCppException = 0x474E5543432B2B00;

// Whether a handler for `type` (none: every exception) takes the exception, and with
// which pointer: the object, or the part of it of the handler's base class.
bool Takes(const std::type_info* type, _Unwind_Exception_Class exception_class,
           _Unwind_Exception* exception, void*& taken) {
    if (exception_class != kCppException) {
        taken = nullptr;
        return type == nullptr;
    }
    void* object = installer::runtime::ObjectOf(exception);
    if (type == nullptr) {
        taken = object;
        return true;
    }
    const auto* thrown =
        static_cast<const std::type_info*>(installer::runtime::BookkeepingOf(exception)->type);
    if (thrown->__is_pointer_p()) {
        object = *static_cast<void**>(object);
    }
    if (!type->__do_catch(thrown, &object, 1)) {
        return false;
    }
    taken = object;
    return true;
}

// The type a handler's index names.
const std::type_info* Type(const HandlerTable& read, std::uintptr_t index) {
    std::uintptr_t type;
    if (installer::runtime::CheckHandlerType(read, index, type) != Fault::None) {
        std::abort();
    }
    return reinterpret_cast<const std::type_info*>(type);
}

} // namespace

extern "C" _Unwind_Reason_Code __gxx_personality_v0(int version, _Unwind_Action actions,
                                                    _Unwind_Exception_Class exception_class,
                                                    _Unwind_Exception* exception,
                                                    _Unwind_Context* context) {
    if (version != 1) {
        return _URC_FATAL_PHASE1_ERROR;
    }
    const auto* table = static_cast<const unsigned char*>(_Unwind_GetLanguageSpecificData(context));
    if (table == nullptr) {
        return _URC_CONTINUE_UNWIND;
    }
    const std::uintptr_t function = _Unwind_GetRegionStart(context);
    int before_instruction = 0;
    std::uintptr_t ip = _Unwind_GetIPInfo(context, &before_instruction);
    if (before_instruction == 0) {
        --ip; // inside the call, not after it
    }

    // The table's header: where landing pads are counted from, the types its handlers
    // take, and the entries of the calls.
    HandlerTable read;
    if (CheckHandlerTable(table, function, read) != Fault::None) {
        std::abort();
    }

    // The entry of the call: a landing pad (or none) and its first action. A call with
    // no entry must not raise: C++ ends the program then.
    CallEntry call;
    bool listed = false;
    for (const unsigned char* at = read.calls; at < read.actions;) {
        call = ReadCall(read, at);
        if (ip < function + call.start) {
            break; // the entries are in address order
        }
        if (ip < function + call.start + call.length) {
            listed = true;
            break;
        }
    }
    if (!listed) {
        std::terminate();
    }
    if (call.landing == 0) {
        return _URC_CONTINUE_UNWIND;
    }

    // The actions: handlers for a type (a positive index into the types), cleanups
    // (zero), and the `throw(...)` lists of older C++ (negative: the types a
    // function lets pass; any other exception ends the program, as this language
    // version has no handler for unexpected exceptions). No action is a cleanup.
    int selector = 0;
    bool cleanup = call.action == 0;
    void* taken = nullptr;
    for (const unsigned char* record = call.action != 0 ? read.actions + call.action - 1 : nullptr;
         record != nullptr;) {
        const Action action = ReadAction(record);
        if (action.filter == 0) {
            cleanup = true;
        } else if (action.filter > 0) {
            if (Takes(Type(read, static_cast<std::uintptr_t>(action.filter)), exception_class,
                      exception, taken)) {
                selector = static_cast<int>(action.filter);
                break;
            }
        } else {
            const unsigned char* allowed = AllowedTypes(read, action.filter);
            bool passes = false;
            for (std::uintptr_t index; !passes && (index = ReadUnsignedLeb128(allowed)) != 0;) {
                void* ignored;
                passes = Takes(Type(read, index), exception_class, exception, ignored);
            }
            if (!passes) {
                std::terminate();
            }
        }
        record = action.next;
    }

    if ((actions & _UA_SEARCH_PHASE) != 0) {
        if (selector == 0) {
            return _URC_CONTINUE_UNWIND;
        }
        if (exception_class == kCppException) {
            installer::runtime::BookkeepingOf(exception)->adjusted = taken;
        }
        return _URC_HANDLER_FOUND;
    }
    if (selector == 0 && !cleanup) {
        return _URC_CONTINUE_UNWIND;
    }
    // The handler's frame takes it by its handler; any other frame only cleans up.
    if ((actions & _UA_HANDLER_FRAME) == 0) {
        selector = 0;
    }
    _Unwind_SetGR(context, __builtin_eh_return_data_regno(0),
                  reinterpret_cast<_Unwind_Word>(exception));
    _Unwind_SetGR(context, __builtin_eh_return_data_regno(1), static_cast<_Unwind_Word>(selector));
    _Unwind_SetIP(context, call.landing);
    return _URC_INSTALL_CONTEXT;
}

// Where code of older C++ raises what its `throw(...)` list does not let pass:
// the program ends, as above.
extern "C" [[noreturn]] void __cxa_call_unexpected(void*) {
    std::terminate();
}

#endif
