// The end-to-end test programs' start: skipped where no X server can be started.
#include <gtest/gtest.h>
// After GoogleTest: Xlib defines macros (None, Bool, Status) that it also uses as names.
#include "xharness.h"

#include <clocale>
#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    bool listing = false;
    for (int i = 1; i < argc; ++i) listing = listing || std::strcmp(argv[i], "--gtest_list_tests") == 0;
    ::testing::InitGoogleTest(&argc, argv);
    if (!listing && !e2e::xvfb_available()) {
        std::printf("Xvfb is not installed (Debian: xvfb); the end-to-end tests are skipped\n");
        return 77;
    }
    // The message boxes' texts are drawn with core fonts through a UTF-8 locale.
    std::setlocale(LC_ALL, "C.UTF-8");
    XSetLocaleModifiers("");
    return RUN_ALL_TESTS();
}
