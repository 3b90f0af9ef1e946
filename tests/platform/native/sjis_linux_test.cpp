// iconv's CP932: the text and the refusals every system's decoder is held to.
#include <gtest/gtest.h>

#include "platform/native/native.h"
#include "platform/native/sjis_cases.h"

namespace mg {
namespace {

TEST(ShiftJis, IconvDecodesCodePage932) { test::expect_decodes_as_cp932(decode_sjis); }

}  // namespace
}  // namespace mg
