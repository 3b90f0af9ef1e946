// Feeds arbitrary bytes to the table server's name rules. Whatever comes in, a name is either
// refused for one of the rules, with a message, or taken: then it is in NFC (checking the name
// as kept keeps it as it is), holds 1 to 16 code points with no space at either end, and has a
// key, the same as name_key gives, that is itself stable.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "server/api/names.h"

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

size_t code_points(std::string_view s) {
    size_t n = 0;
    for (unsigned char c : s) n += (c & 0xC0) != 0x80;
    return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view raw(reinterpret_cast<const char*>(data), size);
    const mg::api::NameCheck n = mg::api::check_name(raw);
    const std::string key = mg::api::name_key(raw);
    if (!n.ok()) {
        check(!n.message.empty() && n.name.empty() && n.key.empty());
        const std::string_view rules[] = {"utf8", "empty", "too-long", "characters", "spaces"};
        bool known = false;
        for (std::string_view r : rules) known = known || r == n.rule;
        check(known);
        return 0;
    }
    check(n.message.empty());
    const size_t points = code_points(n.name);
    check(points >= 1 && points <= size_t(mg::api::kMaxNameCodePoints));
    check(n.name.front() != ' ' && n.name.back() != ' ');
    check(!n.key.empty() && n.key == key);
    const mg::api::NameCheck again = mg::api::check_name(n.name);
    check(again.ok() && again.name == n.name && again.key == n.key);
    check(mg::api::name_key(n.key) == n.key);
    return 0;
}
