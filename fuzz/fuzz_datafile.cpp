// Feeds arbitrary bytes to the data-file reader. Every input must either be refused
// with a StartupError or give tables of the shape the rest of the game relies on.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "base/startup_error.h"
#include "platform/native/native.h"
#include "shell/datafile.h"

namespace {

bool hex_or_z(char32_t c) { return (c >= U'0' && c <= U'9') || (c >= U'A' && c <= U'F') || c == U'Z'; }

bool hex_pair_digit(char32_t c) {
    return (c >= U'0' && c <= U'9') || (c >= U'A' && c <= U'F') || (c >= U'a' && c <= U'f');
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    mg::GameData d;
    try {
        d = mg::parse_data(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz", mg::decode_sjis);
    } catch (const mg::StartupError& e) {
        if (e.what()[0] == '\0') std::abort();  // every refusal says why
        return 0;
    }
    for (const mg::MenuItem& m : d.menu) {
        // The marquee's move counter is a byte: three spaces + the name + 1 <= 255.
        if (m.name.size() > 251) std::abort();
        if (m.recipe.size() != 4) std::abort();
        for (char32_t c : m.recipe)
            if (!hex_or_z(c)) std::abort();
        // Sorted like a tray code, or no tray could ever match it.
        for (size_t i = 1; i < m.recipe.size(); ++i)
            if (m.recipe[i] < m.recipe[i - 1]) std::abort();
        if (m.parts.empty() || m.parts.size() % 2 != 0) std::abort();
        for (char32_t c : m.parts)
            if (!hex_pair_digit(c)) std::abort();
    }
    return 0;
}
