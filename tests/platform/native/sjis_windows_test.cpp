// Windows' code page 932 gives the same text and the same refusals as iconv's CP932 on
// Linux: on the table of cases, and on the shipped data file, whose text iconv wrote when
// the tests were built.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "platform/native/native.h"
#include "platform/native/sjis_cases.h"
#include "shell/datafile.h"
#include "shell/form1.h"
#include "support/support.h"

namespace mg {
namespace {

std::string file_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in) << path;
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(ShiftJis, WindowsDecodesCodePage932AsIconvDoes) { test::expect_decodes_as_cp932(decode_sjis); }

TEST(ShiftJis, WindowsReadsTheShippedDataFileAsIconvDoes) {
    const std::string bytes = file_bytes(test::data_dir() + "/" + kDataFileName);
    const std::string iconv_text = file_bytes(MG_ICONV_DATA_TEXT);
    ASSERT_FALSE(iconv_text.empty());
    std::u32string text;
    ASSERT_TRUE(decode_sjis(bytes, text));
    EXPECT_EQ(utf8(text), iconv_text);
}

}  // namespace
}  // namespace mg
