// Text in Shift-JIS for the tests' data files, on every system the tests run on.
#pragma once

#include <string>
#include <string_view>

namespace mg::test {

// UTF-8 to Shift-JIS (code page 932), through the system's own decoder run backwards:
// each character becomes the first one- or two-byte sequence that decodes to it, which
// is the sequence Windows and iconv write for it. A character without one fails the test.
std::string sjis(std::string_view utf8_text);

}  // namespace mg::test
