/*
 * Builds the browser's Platform: the web decoder and both fonts under `dir`.
 */
#include "platform/web/platform_web.h"

#include "platform/web/sjis_web.h"

namespace mg {

Platform web_platform(const std::string& dir) {
    // "data" becomes "data/"; "" and "data/" stay as they are.
    const std::string base = dir.empty() || dir.back() == '/' ? dir : dir + "/";
    Platform p;
    p.decode_sjis = decode_sjis_web;
    p.gothic.path = base + kWholeGothic;
    p.mincho.path = base + "fonts/mincho.ttf";
    return p;
}

}  // namespace mg
