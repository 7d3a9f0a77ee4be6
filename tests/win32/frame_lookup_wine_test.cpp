// Install.exe's own lookup of its unwind tables (app/frame_lookup.cpp) in a real 32-bit
// program under Wine: this test program links it in place of the runtime's, so every
// exception raised here, GoogleTest's own included, travels by it.

#include "app/frame_lookup.h"
#include "common/error.h"

#include <gtest/gtest.h>

#include <vector>

extern "C" void CallWithCleanup(void (*call)(), int* mark);

namespace installer {
namespace {

struct Trail {
    std::vector<int>& log;
    int id;
    ~Trail() { log.push_back(id); }
};

[[gnu::noinline]] void Third(std::vector<int>& log) {
    Trail trail{log, 3};
    throw Error("Fehler in der Tiefe");
}

[[gnu::noinline]] void Second(std::vector<int>& log) {
    Trail trail{log, 2};
    Third(log);
    log.push_back(-2);
}

// A function that aligns its own stack and sizes its frame at run time: the compiler
// describes its frame by expressions, as it does for the program's hashing.
[[gnu::noinline, gnu::force_align_arg_pointer]] void Aligned(std::vector<int>& log) {
    alignas(16) volatile unsigned char block[32] = {};
    auto* extra = static_cast<volatile unsigned char*>(__builtin_alloca(log.size() + 16));
    extra[0] = 1;
    block[0] = static_cast<unsigned char>(log.size());
    Trail trail{log, 4};
    Second(log);
    log.push_back(block[0] + extra[0]);
}

[[gnu::noinline]] void First(std::vector<int>& log) {
    Trail trail{log, 1};
    Aligned(log);
    log.push_back(-1);
}

TEST(FrameLookup, AnErrorRaisedDeepDownReachesItsHandlerThroughEveryDestructor) {
    std::vector<int> log;
    try {
        First(log);
        ADD_FAILURE() << "no error arrived";
    } catch (const std::exception& error) {
        EXPECT_STREQ(error.what(), "Fehler in der Tiefe");
    }
    EXPECT_EQ(log, (std::vector<int>{3, 2, 4, 1}));

    // And again, with a handler that lets a first error go on to the next one.
    log.clear();
    try {
        try {
            First(log);
        } catch (const Error&) {
            log.push_back(10);
            throw;
        }
    } catch (const Error& error) {
        EXPECT_EQ(error.Text(), "Fehler in der Tiefe");
        log.push_back(20);
    }
    EXPECT_EQ(log, (std::vector<int>{3, 2, 4, 1, 10, 20}));
}

int g_not_code = 0;

TEST(FrameLookup, FindsTheDescriptionOfAFunctionOfThisProgramAndNoneForData) {
    char* const second = reinterpret_cast<char*>(&Second);
    dwarf_eh_bases bases{};
    ASSERT_NE(_Unwind_Find_FDE(second + 1, &bases), nullptr);
    EXPECT_EQ(bases.func, second);
    EXPECT_EQ(bases.tbase, nullptr);
    EXPECT_EQ(bases.dbase, nullptr);

    EXPECT_EQ(_Unwind_Find_FDE(&g_not_code, &bases), nullptr);
}

void Raise() {
    throw Error("durch C");
}

TEST(FrameLookup, AnErrorPassesThroughCodeWithTheCLanguagesUnwindingAndRunsItsCleanup) {
    int mark = 0;
    bool caught = false;
    try {
        CallWithCleanup(Raise, &mark);
    } catch (const Error& error) {
        caught = error.Text() == "durch C";
    }
    EXPECT_TRUE(caught);
    EXPECT_EQ(mark, 1);
}

} // namespace
} // namespace installer
