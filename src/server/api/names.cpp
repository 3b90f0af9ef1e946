#include "server/api/names.h"

#include <utf8proc.h>

#include <cstdlib>
#include <memory>
#include <optional>

namespace mg::api {
namespace {

// No name comes near this many bytes: refused as too long before any normalising, so that the
// work a request costs stays bounded. (Sixteen code points of four bytes each, with room for
// combining marks that NFC folds into their base.)
constexpr size_t kMaxRawBytes = 1024;

// `text` mapped by utf8proc with `options`; nullopt when it is not valid UTF-8 (or, with
// UTF8PROC_REJECTNA, holds unassigned code points).
std::optional<std::string> mapped(std::string_view text, int options) {
    utf8proc_uint8_t* out = nullptr;
    const utf8proc_ssize_t n = utf8proc_map(reinterpret_cast<const utf8proc_uint8_t*>(text.data()),
                                            utf8proc_ssize_t(text.size()), &out, utf8proc_option_t(options));
    if (n < 0) return std::nullopt;
    std::unique_ptr<utf8proc_uint8_t, decltype(&std::free)> owned(out, &std::free);
    return std::string(reinterpret_cast<const char*>(out), size_t(n));
}

constexpr int kNfc = UTF8PROC_STABLE | UTF8PROC_COMPOSE;
constexpr int kNfd = UTF8PROC_STABLE | UTF8PROC_DECOMPOSE;
constexpr int kNfkcCasefold =
    UTF8PROC_STABLE | UTF8PROC_COMPOSE | UTF8PROC_COMPAT | UTF8PROC_CASEFOLD | UTF8PROC_IGNORE | UTF8PROC_REJECTNA;

bool forbidden(utf8proc_category_t c) {
    switch (c) {
        case UTF8PROC_CATEGORY_CC:  // controls
        case UTF8PROC_CATEGORY_CF:  // format characters (zero-width joiners, bidirectional marks)
        case UTF8PROC_CATEGORY_CS:  // surrogates
        case UTF8PROC_CATEGORY_CO:  // private use
        case UTF8PROC_CATEGORY_CN:  // unassigned
        case UTF8PROC_CATEGORY_ZL:  // line separator
        case UTF8PROC_CATEGORY_ZP:  // paragraph separator
            return true;
        default: return false;
    }
}

NameCheck refused(const char* rule, const char* message) { return NameCheck{rule, message, {}, {}}; }

}  // namespace

NameCheck check_name(std::string_view raw) {
    if (raw.size() > kMaxRawBytes) return refused("too-long", "A name holds at most 16 characters.");
    std::optional<std::string> nfc = mapped(raw, kNfc);
    if (!nfc) return refused("utf8", "A name must be valid UTF-8 text.");
    std::u32string points;
    for (utf8proc_ssize_t at = 0; at < utf8proc_ssize_t(nfc->size());) {
        utf8proc_int32_t c = 0;
        const utf8proc_ssize_t n = utf8proc_iterate(reinterpret_cast<const utf8proc_uint8_t*>(nfc->data()) + at,
                                                    utf8proc_ssize_t(nfc->size()) - at, &c);
        if (n <= 0) return refused("utf8", "A name must be valid UTF-8 text.");
        points.push_back(char32_t(c));
        at += n;
    }
    if (points.empty()) return refused("empty", "A name holds at least one character.");
    if (points.size() > size_t(kMaxNameCodePoints)) return refused("too-long", "A name holds at most 16 characters.");
    for (char32_t c : points)
        if (forbidden(utf8proc_category(utf8proc_int32_t(c))))
            return refused("characters", "A name cannot hold control, format, private or unassigned characters.");
    auto is_space = [](char32_t c) { return utf8proc_category(utf8proc_int32_t(c)) == UTF8PROC_CATEGORY_ZS; };
    if (is_space(points.front()) || is_space(points.back()))
        return refused("spaces", "A name cannot begin or end with a space.");
    std::string key = name_key(*nfc);
    // Only default-ignorable characters would leave nothing, and those are format characters
    // refused above; the check keeps an empty key out of the store whatever Unicode adds.
    if (key.empty()) return refused("characters", "A name cannot be made only of characters that are not shown.");
    return NameCheck{"", "", std::move(*nfc), std::move(key)};
}

std::string name_key(std::string_view text) {
    if (text.size() > kMaxRawBytes) return "";
    // utf8proc folds each character's case before it puts the combining marks in their
    // canonical order, and a mark can fold to a base character (U+0345 to iota): the order
    // the marks came in would then make another key. Decomposed first, as Unicode defines
    // NFKC_Casefold, every spelling of a name has one key.
    const std::optional<std::string> nfd = mapped(text, kNfd);
    if (!nfd) return "";
    return mapped(*nfd, kNfkcCasefold).value_or("");
}

}  // namespace mg::api
