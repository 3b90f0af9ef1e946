// The browser's Shift-JIS decoder is the WHATWG one, which follows the Windows code
// page: NEC row 13, the NEC-selected and IBM extensions and the user-defined area decode
// as glibc's CP932 does, byte for byte. The one difference is a lone byte 0x80, which
// it decodes to U+0080 and glibc refuses; no double-byte character decodes to U+0080,
// so a U+0080 in the text can only come from that byte, and the text is refused.
#include "platform/web/sjis_web.h"

#include <emscripten/emscripten.h>

namespace mg {

namespace {

// Decodes `n` bytes into at most `n` code points at `out`; returns how many, or -1
// when the bytes are not valid Shift-JIS.
EM_JS(int, web_decode_sjis, (const char* bytes, int n, char32_t* out), {
    if (!Module.sjisDecoder) Module.sjisDecoder = new TextDecoder('shift_jis', {fatal: true});
    var text;
    try {
        text = Module.sjisDecoder.decode(HEAPU8.subarray(bytes, bytes + n));
    } catch (e) {
        return -1;
    }
    var count = 0;
    for (var i = 0; i < text.length; ++i) {
        var c = text.codePointAt(i);
        if (c > 0xFFFF) ++i;
        if (count == n) return -1;
        HEAPU32[(out >> 2) + count++] = c;
    }
    return count;
});

}  // namespace

bool decode_sjis_web(std::string_view bytes, std::u32string& text) {
    text.assign(bytes.size(), U'\0');
    if (bytes.empty()) return true;
    const int n = web_decode_sjis(bytes.data(), int(bytes.size()), text.data());
    if (n < 0) return false;
    text.resize(size_t(n));
    return text.find(U'\u0080') == std::u32string::npos;
}

}  // namespace mg
