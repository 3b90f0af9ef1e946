// Players' names: what a name may be, the form it is kept in and the key that tells two names
// apart. A name is taken in Unicode NFC and holds 1 to 16 code points then; it has no control,
// format, private-use, surrogate, unassigned or line and paragraph separator characters, and
// no space at either end. Two names that a reader could not tell apart are one name: their key
// (NFKC_Casefold, as utf8proc computes it) is the same, and the store keeps keys unique.
#pragma once

#include <string>
#include <string_view>

namespace mg::api {

constexpr int kMaxNameCodePoints = 16;

struct NameCheck {
    // The rule broken, for a program to translate: "" when the name is good, else "utf8",
    // "empty", "too-long", "characters", "spaces".
    std::string rule;
    // What is wrong, in plain English for the player.
    std::string message;
    std::string name;  // the name as kept (NFC), when good
    std::string key;   // its uniqueness key (NFKC_Casefold), when good

    bool ok() const { return rule.empty(); }
};

NameCheck check_name(std::string_view raw);

// The key of any text (for finding a player by the name in a link): empty when the text is
// not valid UTF-8 or holds unassigned code points.
std::string name_key(std::string_view text);

}  // namespace mg::api
