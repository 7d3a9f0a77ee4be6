// The main of every test program that links the test world. Under Windows the one
// test thread joins a COM apartment for the whole run, as the program itself does.

#include <gmock/gmock.h>

#ifdef _WIN32
#include "platform/win32/com.h"
#endif

int main(int argc, char** argv) {
#ifdef _WIN32
    const installer::platform::win32::ComApartment com;
#endif
    ::testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}
