// The name rules on their own: the form a name is kept in, the key that tells two names
// apart, and the rule a refused name breaks.
#include "server/api/names.h"

#include <gtest/gtest.h>

namespace mg::api {
namespace {

TEST(Names, AreKeptInNfcWithAKeyForWhatAReaderCannotTellApart) {
    const struct {
        const char* raw;
        const char* kept;
        const char* same_as;  // another spelling of the same name
    } cases[] = {
        {"Ann", "Ann", "aNN"},
        {"Ko\u0302ji", "K\u00f4ji", "K\u00d4JI"},            // composed
        {"\uff21\uff4e\uff4e", "\uff21\uff4e\uff4e", "ann"},  // full width
        {"Stra\u00dfe", "Stra\u00dfe", "STRASSE"},            // folded
        {"\u30e6\u30ad", "\u30e6\u30ad", "\uff95\uff77"},      // half-width kana
        {"a b", "a b", "A B"},
        {"1234567890123456", "1234567890123456", "1234567890123456"},
        // Marks in another order (U+0345 folds to iota, a base character): one name.
        {"\u0305&\u0345\u0305", "\u0305&\u0305\u0345", "\u0305&\u0305\u0345"},
    };
    for (const auto& c : cases) {
        const NameCheck n = check_name(c.raw);
        ASSERT_TRUE(n.ok()) << c.raw << ": " << n.message;
        EXPECT_EQ(n.name, c.kept) << c.raw;
        EXPECT_EQ(n.key, check_name(c.same_as).key) << c.raw << " / " << c.same_as;
        EXPECT_EQ(n.key, name_key(c.same_as));
        EXPECT_EQ(n.key, name_key(c.raw)) << c.raw << ": found by any spelling";
    }
    EXPECT_NE(check_name("Ann").key, check_name("Anne").key);
}

TEST(Names, RefuseWhatBreaksARule) {
    const struct {
        std::string raw;
        const char* rule;
    } cases[] = {
        {"", "empty"},
        {"12345678901234567", "too-long"},
        {std::string(17, 'a'), "too-long"},
        {"\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9", "too-long"},
        {std::string(5000, 'a'), "too-long"},
        {std::string("a\0b", 3), "characters"},
        {"a\tb", "characters"},
        {"a\u200db", "characters"},   // zero-width joiner (Cf)
        {"\u202eevil", "characters"},  // right-to-left override
        {"a\u2028b", "characters"},   // line separator
        {"\ue000x", "characters"},    // private use
        {"\U000e0001", "characters"},  // a tag (Cf)
        {"a\u0378", "characters"},    // unassigned
        {" ann", "spaces"},
        {"ann\u3000", "spaces"},
        {"\xc3", "utf8"},
        {"\xed\xa0\x80", "utf8"},  // a surrogate in UTF-8
        {"\xc0\xaf", "utf8"},      // an overlong '/'
    };
    for (const auto& c : cases) {
        const NameCheck n = check_name(c.raw);
        EXPECT_EQ(n.rule, c.rule) << testing::PrintToString(c.raw);
        EXPECT_FALSE(n.message.empty());
        EXPECT_TRUE(n.key.empty());
    }
    // Sixteen code points after NFC, though more before.
    EXPECT_TRUE(check_name(std::string(16, 'e') + "\u0301").ok());
}

}  // namespace
}  // namespace mg::api
