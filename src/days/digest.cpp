/*
 * Hashes file contents into 128-bit XXH3 digests, turns a digest into 32 lower-case hex digits and
 * back, and collects the digests of the data file and the two sprite sheets. digesting() builds a
 * callback that sorts each file's bytes into a FileDigests by the file's name. digests_in() reads
 * the three files itself and feeds them through that same callback, so digests taken at start-up
 * and digests taken from a directory follow one path.
 */
#include "days/digest.h"

#include "base/files.h"
#include "shell/datafile.h"

// xxHash is used header-only, its code compiled into this file alone.
#define XXH_INLINE_ALL
#include <xxhash.h>

namespace mg {

Digest digest_of(std::string_view bytes) {
    const XXH128_hash_t h = XXH3_128bits(bytes.data(), bytes.size());
    // The high 64 bits go first, in the order hex_of writes them out.
    return {h.high64, h.low64};
}

std::string hex_of(const Digest& d) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out(32, '0');
    for (int i = 0; i < 16; ++i) {
        // Big-endian, the high half first, as XXH128's canonical form.
        const uint64_t half = i < 8 ? d.high : d.low;
        // Bytes 0 to 7 come from the high half and bytes 8 to 15 from the low half; within a half,
        // i % 8 of 0 shifts by 56 to take the top byte and 7 shifts by 0. Example: a high half
        // whose top byte is 0xab writes "ab" as the first two digits.
        const unsigned byte = unsigned(half >> (56 - 8 * (i % 8))) & 0xff;
        out[size_t(2 * i)] = kDigits[byte >> 4];
        out[size_t(2 * i + 1)] = kDigits[byte & 15];
    }
    return out;
}

std::optional<Digest> digest_from_hex(std::string_view hex) {
    // Any length other than 32 is refused before a digit is looked at.
    if (hex.size() != 32) return std::nullopt;
    Digest d;
    for (size_t i = 0; i < 32; ++i) {
        const char c = hex[i];
        unsigned v;
        if (c >= '0' && c <= '9')
            v = unsigned(c - '0');
        else if (c >= 'a' && c <= 'f')
            v = unsigned(c - 'a' + 10);
        else
            return std::nullopt;
        // Each digit shifts the earlier ones up four bits, so the first 16 digits fill high from
        // its top nibble down, mirroring hex_of. Upper-case letters fall to the nullopt branch.
        uint64_t& half = i < 16 ? d.high : d.low;
        half = (half << 4) | v;
    }
    return d;
}

FileSeen digesting(FileDigests& out) {
    return [&out](std::string_view name, std::string_view bytes) {
        // Any name other than the data file or the people sheet lands in ingredients, so the
        // callback counts on being shown only these three files.
        Digest& d = name == kDataFileName ? out.data : name == kPeopleSheetName ? out.people : out.ingredients;
        d = digest_of(bytes);
    };
}

FileDigests digests_in(const std::string& dir) {
    FileDigests d;
    const FileSeen seen = digesting(d);
    seen(kDataFileName, read_file(path_in(dir, kDataFileName), "data file"));
    seen(kPeopleSheetName, read_file(path_in(dir, kPeopleSheetName), "sprite sheet"));
    seen(kIngredientSheetName, read_file(path_in(dir, kIngredientSheetName), "sprite sheet"));
    return d;
}

}  // namespace mg
