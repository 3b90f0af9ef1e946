// Feeds arbitrary bytes to the sprite-sheet loader. Every input must either be refused
// with a StartupError or give a sheet whose pixel store matches its size.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "base/startup_error.h"
#include "screen/sheet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    mg::Sheet s;
    try {
        s = mg::decode_sheet(data, size, "fuzz");
    } catch (const mg::StartupError& e) {
        if (e.what()[0] == '\0') std::abort();
        return 0;
    }
    if (s.w <= 0 || s.h <= 0 || s.px.size() != size_t(s.w) * size_t(s.h)) std::abort();
    // Touch the corners, as a block transfer would.
    volatile mg::Color c = s.at(0, 0) ^ s.at(s.w - 1, s.h - 1);
    (void)c;
    return 0;
}
