// The unwinding routine that link-time optimisation gives functions it has merged
// with a destructor call but that had no exception handling of their own: the C
// language's one. For such a function (cleanups only, no handlers) the C++ routine
// does the same, and for a call that should never raise it is stricter (it ends the
// program, as C++ requires); so the C one is the C++ one here, and the library's
// second routine stays out of the program (about 1.5 KB).

#if defined(__i386__) && !defined(__SEH__) && !defined(__USING_SJLJ_EXCEPTIONS__)

#include <unwind.h>

extern "C" {

_Unwind_Reason_Code __gxx_personality_v0(int version, _Unwind_Action actions,
                                         _Unwind_Exception_Class exception_class,
                                         _Unwind_Exception* exception, _Unwind_Context* context);

// Kept and visible by its name: only code that link-time optimisation writes refers
// to it, after the point where unreferenced functions are dropped.
[[gnu::used, gnu::externally_visible]] _Unwind_Reason_Code
__gcc_personality_v0(int version, _Unwind_Action actions, _Unwind_Exception_Class exception_class,
                     _Unwind_Exception* exception, _Unwind_Context* context) {
    return __gxx_personality_v0(version, actions, exception_class, exception, context);
}

} // extern "C"

#endif
