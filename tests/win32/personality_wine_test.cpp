// Install.exe's own unwinding routine for C++ functions (app/personality.cpp), linked
// into this 32-bit test program in place of the runtime's, under Wine.

#include "common/error.h"

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>
#include <string>

namespace installer {
namespace {

enum class Raised { Error, OutOfMemory, Number, Library };

[[gnu::noinline]] void Raise(Raised what) {
    switch (what) {
    case Raised::Error:
        throw Error("Fehler");
    case Raised::OutOfMemory:
        throw std::bad_alloc();
    case Raised::Number:
        throw 7;
    case Raised::Library:
        throw std::out_of_range("ausserhalb");
    }
}

// Only one kind passes this frame's handler; the others go on to the caller's.
[[gnu::noinline]] int Inner(Raised what) {
    try {
        Raise(what);
    } catch (const std::bad_alloc&) {
        return 1;
    }
    return 0;
}

[[gnu::noinline]] int Outer(Raised what) {
    try {
        return Inner(what);
    } catch (const Error& error) {
        return error.Text() == "Fehler" ? 2 : -2;
    } catch (const std::exception&) {
        return 3;
    } catch (...) {
        return 4;
    }
}

TEST(Personality, TheFirstHandlerThatTakesTheExceptionGetsIt) {
    const struct {
        Raised what;
        int handler;
    } cases[] = {
        {Raised::OutOfMemory, 1}, // the inner frame's
        {Raised::Error, 2},       // by its own type, before its base class's handler
        {Raised::Library, 3},     // by its base class
        {Raised::Number, 4},      // by the handler for any exception
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.what));
        EXPECT_EQ(Outer(c.what), c.handler);
    }
}

// Two bases with their own tables of functions: the second lies after the first.
struct LeftBase {
    int first = 1;
    virtual ~LeftBase() = default;
};
struct RightBase {
    int second = 42;
    virtual ~RightBase() = default;
};
struct Both : LeftBase, RightBase {};

TEST(Personality, AHandlerForABaseClassGetsThatPartOfTheObject) {
    int seen = 0;
    try {
        throw Both();
    } catch (const RightBase& right) {
        seen = right.second; // 1 if the handler got the object's start
    }
    EXPECT_EQ(seen, 42);

    Both both;
    const RightBase* seen_pointer = nullptr;
    try {
        throw &both;
    } catch (const RightBase* right) {
        seen_pointer = right;
    }
    EXPECT_EQ(seen_pointer, static_cast<const RightBase*>(&both));
}

// Raises and takes an error of its own while it is destroyed by another on its way.
struct CatchesInside {
    std::string& seen;
    ~CatchesInside() {
        try {
            throw Error("innen");
        } catch (const Error& error) {
            seen = error.Text() + " " + std::to_string(std::uncaught_exceptions());
        }
    }
};

TEST(Personality, ErrorsRaisedWhileAnotherIsOnItsWayAndInItsHandlerAreTheirOwn) {
    std::string inner;
    std::string outer;
    try {
        CatchesInside catches{inner};
        throw Error("aussen");
    } catch (const Error& error) {
        outer = error.Text();
    }
    EXPECT_EQ(inner, "innen 1"); // the outer one was still on its way
    EXPECT_EQ(outer, "aussen");

    // A handler that raises another: the first is done with, the second goes on.
    std::string last;
    try {
        try {
            throw Error("erste");
        } catch (const Error&) {
            throw std::bad_alloc();
        }
    } catch (const std::bad_alloc&) {
        last = "zweite " + std::to_string(std::uncaught_exceptions());
    } catch (...) {
        last = "falsch";
    }
    EXPECT_EQ(last, "zweite 0");
}

// Every destructor of the program must not raise, nor its other functions declared so:
// an error that tries to leave one ends the program, even with a handler further out.
[[gnu::noinline]] void MustNotRaise() noexcept {
    Raise(Raised::Error);
}

struct RaisesWhenDestroyed {
    ~RaisesWhenDestroyed() noexcept(false) { throw Error("beim Aufraeumen"); }
};

[[gnu::noinline]] void RaiseWhileCleaningUp() {
    RaisesWhenDestroyed raises;
    throw Error("zuerst");
}

// The message is the runtime's terminate handler's, linked into this test program: not
// a crash, nor an end for a table the unwinder could not read.
TEST(PersonalityDeathTest, AnErrorThatLeavesAFunctionThatMustNotRaiseEndsTheProgram) {
    EXPECT_DEATH(
        {
            try {
                MustNotRaise();
            } catch (...) {
            }
        },
        "terminate called");
    EXPECT_DEATH(
        {
            try {
                RaiseWhileCleaningUp();
            } catch (...) {
            }
        },
        "terminate called");
}

} // namespace
} // namespace installer
