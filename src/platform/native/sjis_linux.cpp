// Shift-JIS through iconv: glibc's CP932 is Windows' code page 932, with the NEC and IBM
// extensions.
#include <iconv.h>

#include <string>
#include <string_view>

#include "platform/native/native.h"

namespace mg {

// Decodes all of `in` or nothing: an empty input succeeds with an empty `out`.
bool decode_sjis(std::string_view in, std::u32string& out) {
    out.clear();
    if (in.empty()) return true;
    iconv_t cd = iconv_open("UTF-32LE", "CP932");
    if (cd == iconv_t(-1)) return false;
    // Each character takes at least one Shift-JIS byte and exactly four UTF-32 bytes, so four
    // bytes per input byte are always enough.
    std::string buf(in.size() * 4 + 8, '\0');
    char* src = const_cast<char*>(in.data());
    size_t src_left = in.size();
    char* dst = buf.data();
    size_t dst_left = buf.size();
    const size_t rc = iconv(cd, &src, &src_left, &dst, &dst_left);
    iconv_close(cd);
    // A bad or cut-off sequence refuses the whole input, and `out` stays empty.
    if (rc == size_t(-1) || src_left != 0) return false;
    const size_t n = (buf.size() - dst_left) / 4;
    out.resize(n);
    for (size_t i = 0; i < n; ++i) {
        const auto* p = reinterpret_cast<const unsigned char*>(buf.data() + i * 4);
        // The bytes are put together as little-endian whatever the host's byte order.
        out[i] = char32_t(p[0]) | char32_t(p[1]) << 8 | char32_t(p[2]) << 16 | char32_t(p[3]) << 24;
    }
    return true;
}

}  // namespace mg
