// What Linux gives the game: fontconfig finds the Japanese faces, iconv decodes
// Shift-JIS (sjis_linux.cpp).
#include <fontconfig/fontconfig.h>

#include <cstdlib>
#include <iterator>
#include <string>

#include "base/startup_error.h"
#include "platform/native/native.h"

namespace mg {

namespace {

// The faces we look for, best first. A family is taken only when fontconfig really
// has it; the last resort is any face that covers Japanese text.
const char* const kGothicFamilies[] = {"MS Gothic", "ＭＳ ゴシック", "IPAGothic", "IPAゴシック",
                                       "Noto Sans Mono CJK JP", "VL Gothic", "TakaoGothic"};
const char* const kMinchoFamilies[] = {"MS Mincho", "ＭＳ 明朝", "IPAMincho", "IPA明朝",
                                       "Noto Serif CJK JP", "TakaoMincho"};

bool covers_japanese(FcPattern* font) {
    FcCharSet* cs = nullptr;
    if (FcPatternGetCharSet(font, FC_CHARSET, 0, &cs) != FcResultMatch) return false;
    // Hiragana, katakana, a kanji, an ideographic space and the full-width tilde.
    for (FcChar32 c : {0x3042u, 0x30E2u, 0x5E97u, 0x3000u, 0xFF5Eu})
        if (!FcCharSetHasChar(cs, c)) return false;
    return true;
}

// Asks fontconfig for `query`; returns the file and face index when the match is
// acceptable (`family` given: the matched family must be it; otherwise any face that
// covers Japanese).
bool match(const std::string& query, const char* family, std::string& file, int& index) {
    FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>(query.c_str()));
    if (pat == nullptr) return false;
    FcConfigSubstitute(nullptr, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult res = FcResultNoMatch;
    FcPattern* font = FcFontMatch(nullptr, pat, &res);
    FcPatternDestroy(pat);
    if (font == nullptr) return false;
    bool ok = covers_japanese(font);
    if (ok && family != nullptr) {
        ok = false;
        FcChar8* fam = nullptr;
        for (int i = 0; FcPatternGetString(font, FC_FAMILY, i, &fam) == FcResultMatch; ++i)
            if (FcStrCmpIgnoreCase(fam, reinterpret_cast<const FcChar8*>(family)) == 0) ok = true;
    }
    FcChar8* path = nullptr;
    if (ok && FcPatternGetString(font, FC_FILE, 0, &path) == FcResultMatch) {
        file = reinterpret_cast<const char*>(path);
        index = 0;
        FcPatternGetInteger(font, FC_INDEX, 0, &index);
    } else {
        ok = false;
    }
    FcPatternDestroy(font);
    return ok;
}

// The best face of a list of families, else any face of `generic` that covers Japanese.
FontFile find_face(const char* const* families, size_t count, const char* generic) {
    FontFile f;
    for (size_t i = 0; i < count; ++i)
        if (match(families[i], families[i], f.path, f.index)) return f;
    if (match(std::string(generic) + ":lang=ja", nullptr, f.path, f.index)) return f;
    throw StartupError(StartupError::NoFont, "", std::string("no Japanese ") + generic + " font found by fontconfig");
}

}  // namespace

Platform native_platform() {
    if (!FcInit()) throw StartupError(StartupError::NoFont, "", "fontconfig cannot be initialised");
    Platform p;
    p.decode_sjis = decode_sjis;
    // MG_GOTHIC_FILE names a Gothic face file to use instead of fontconfig's choice: for
    // seeing the game in a face the machine would not pick by itself.
    if (const char* file = std::getenv("MG_GOTHIC_FILE"); file != nullptr && *file != '\0')
        p.gothic.path = file;
    else
        p.gothic = find_face(kGothicFamilies, std::size(kGothicFamilies), "monospace");
    p.mincho = find_face(kMinchoFamilies, std::size(kMinchoFamilies), "serif");
    return p;
}

}  // namespace mg
