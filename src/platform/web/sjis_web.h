// Shift-JIS through the browser's own decoder.
#pragma once

#include <string>
#include <string_view>

namespace mg {

// Code page 932 to Unicode through the browser's TextDecoder('shift_jis'), refusing
// what glibc's CP932 (the desktop's decoder) refuses.
bool decode_sjis_web(std::string_view bytes, std::u32string& text);

}  // namespace mg
