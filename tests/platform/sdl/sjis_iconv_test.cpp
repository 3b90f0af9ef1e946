// iconv's CP932: the text and the refusals every system's decoder is held to.
#include <gtest/gtest.h>

#include "platform/sdl/native.h"
#include "platform/sdl/sjis_cases.h"

namespace mg {
namespace {

TEST(ShiftJis, IconvDecodesCodePage932) { test::expect_decodes_as_cp932(decode_sjis); }

}  // namespace
}  // namespace mg
