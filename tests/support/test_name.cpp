#include "tests/support/world.h"

#include <gtest/gtest.h>

namespace installer::testing {

std::string CurrentTestName() {
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    if (!test) {
        return "NoTest";
    }
    // Parameterised tests are named "Prefix/Suite.Name/3": keep the name usable as a
    // single folder and registry key name.
    std::string name = std::string(test->test_suite_name()) + '.' + test->name();
    for (char& c : name) {
        if (c == '/' || c == '\\' || c == ':' || c == '*' || c == '?' || c == '"' || c == '<' ||
            c == '>' || c == '|') {
            c = '_';
        }
    }
    return name;
}

} // namespace installer::testing
