// The strict readers of a request's parts: queries, path segments, JSON bodies.
#include "server/api/request_parts.h"

#include <gtest/gtest.h>

namespace mg::api {
namespace {

TEST(RequestParts, QueriesTakeKnownNamesOnceWithShortValues) {
    using Q = std::map<std::string, std::string>;
    EXPECT_EQ(parse_query("/t", {"limit"}), Q{});
    EXPECT_EQ(parse_query("/t?", {"limit"}), Q{});
    EXPECT_EQ(parse_query("/t?limit=5&offset=", {"limit", "offset"}), (Q{{"limit", "5"}, {"offset", ""}}));
    // Each is refused: a name without "=", a repeated name, a name not in the allowed list, an
    // empty pair at either end, an empty name, and a percent-escaped name, which is matched as
    // written and not decoded.
    for (const char* bad : {"/t?limit", "/t?limit=1&limit=2", "/t?other=1", "/t?limit=1&", "/t?&limit=1", "/t?=1",
                            "/t?lim%69t=1"})
        EXPECT_FALSE(parse_query(bad, {"limit"})) << bad;
    // A value of 65 characters is refused, so accepted values are shorter than that.
    EXPECT_FALSE(parse_query("/t?limit=" + std::string(65, '1'), {"limit"}));

    // number(text, max) takes plain decimal digits from 0 up to max inclusive. "6" against 5
    // fails, and so do signs, spaces, exponents, hex and a digit run too long for any integer.
    EXPECT_EQ(number("0", 5), 0);
    EXPECT_EQ(number("5", 5), 5);
    for (const char* bad : {"", "6", "-1", "+1", " 1", "1e3", "0x1", "99999999999999999999"})
        EXPECT_FALSE(number(bad, 5)) << bad;
}

TEST(RequestParts, SegmentsAreDecodedStrictly) {
    EXPECT_EQ(path_segments("/api/days/x"), (std::vector<std::string_view>{"api", "days", "x"}));
    // A trailing slash gives a last empty segment, and a path without a leading slash gives no
    // segments.
    EXPECT_EQ(path_segments("/api/"), (std::vector<std::string_view>{"api", ""}));
    EXPECT_TRUE(path_segments("api").empty());
    // %2F becomes a literal slash inside one segment, and escapes in either letter case become raw
    // bytes. A cut-short escape, non-hex digits or %00 is refused.
    EXPECT_EQ(decode_segment("a%2Fb%e3%82%86"), "a/b\xe3\x82\x86");
    for (const char* bad : {"%", "%2", "%zz", "a%0", "%00"}) EXPECT_FALSE(decode_segment(bad)) << bad;
}

TEST(RequestParts, JsonBodiesAreOneShallowObject) {
    EXPECT_TRUE(json_object(R"({"name":"ann"})"));
    // Seven nested arrays inside the object make eight levels, the most allowed. One more level is
    // refused, as is the 100000-bracket run. So are non-objects, an unclosed object, trailing
    // content and a string holding a byte that is not UTF-8.
    EXPECT_TRUE(json_object(R"({"a":[[[[[[[1]]]]]]]})")) << "eight deep";
    for (const std::string& bad :
         {std::string(""), std::string("[]"), std::string("\"x\""), std::string("{"), std::string("{} {}"),
          std::string("{\"a\":\"\xff\"}"), std::string(R"({"a":[[[[[[[[1]]]]]]]]})"),
          std::string(100000, '[') + std::string(100000, ']')})
        EXPECT_FALSE(json_object(bad)) << bad.substr(0, 40);
}

}  // namespace
}  // namespace mg::api
