/*
 * Turns the text art into a pixel sheet: parse_palette maps one-character keys to colours,
 * parse_art reads the size directive and each picture's rows into ArtCells, and build_sheet paints
 * every cell onto a black sheet, adding a derived mask kMaskOffset rows below each part.
 * build_sheet_from_dir chains the three from files in one directory. Every error leaves through
 * fail as a std::runtime_error whose text starts with "name:line: ".
 */
#include "art/art.h"

#include <charconv>
#include <stdexcept>

#include "base/files.h"

namespace mg {

namespace {

[[noreturn]] void fail(const std::string& name, int line, const std::string& what) {
    throw std::runtime_error(name + ":" + std::to_string(line) + ": " + what);
}

// Keeps the empty line after a trailing newline and strips a '\r' from each line, so "a\r\nb\n"
// gives "a", "b", "" and empty text gives one empty line; the `<=` lets that last empty piece
// through.
std::vector<std::string_view> split_lines(std::string_view text) {
    std::vector<std::string_view> lines;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
        if (end == text.size()) break;
        start = end + 1;
    }
    return lines;
}

// Splits off the next blank-separated word of `rest`.
std::string_view next_word(std::string_view& rest) {
    // When only blanks remain, `rest` is cleared and the word is empty, which callers treat as
    // missing.
    size_t b = rest.find_first_not_of(" \t");
    if (b == std::string_view::npos) {
        rest = {};
        return {};
    }
    rest.remove_prefix(b);
    size_t e = rest.find_first_of(" \t");
    std::string_view word = rest.substr(0, e);
    rest.remove_prefix(e == std::string_view::npos ? rest.size() : e);
    return word;
}

// The whole text must be consumed, so "12x" and "" fail; a value out of range fails through ec.
bool parse_int(std::string_view s, int base, int& out) {
    if (s.empty()) return false;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out, base);
    return ec == std::errc() && p == s.data() + s.size();
}

std::string trim(std::string_view s) {
    size_t b = s.find_first_not_of(" \t");
    if (b == std::string_view::npos) return {};
    size_t e = s.find_last_not_of(" \t");
    return std::string(s.substr(b, e - b + 1));
}

}  // namespace

ArtPalette parse_palette(std::string_view text, const std::string& name) {
    ArtPalette pal;
    auto lines = split_lines(text);
    for (size_t i = 0; i < lines.size(); ++i) {
        int ln = int(i) + 1;
        std::string_view rest = lines[i];
        std::string_view key = next_word(rest);
        // Blank lines and lines whose first word starts with '#' are skipped.
        if (key.empty() || key[0] == '#') continue;
        unsigned char ch = static_cast<unsigned char>(key[0]);
        // Keys stay within 33..126 so they index the 128-entry arrays and cannot clash with blanks
        // or comments.
        if (key.size() != 1 || ch <= ' ' || ch >= 127 || ch == '#')
            fail(name, ln, "a palette key is one printable character other than '#'");
        int value = 0;
        std::string_view hex = next_word(rest);
        if (hex.size() != 6 || !parse_int(hex, 16, value))
            fail(name, ln, "expected a colour as six hex digits RRGGBB");
        // Checked before storing, so the first definition of a key is the one that counts when the
        // error is thrown.
        if (pal.defined[ch]) fail(name, ln, std::string("key '") + char(ch) + "' defined twice");
        Color c = Color(value);
        if (ch == '.' && c != kBlack) fail(name, ln, "the background '.' must be black");
        // Black is kept for the background alone because build_sheet derives a mask pixel as white
        // exactly where the picture is black.
        if (ch != '.' && c == kBlack)
            fail(name, ln, "only the background '.' may be black, or the masks would not match");
        pal.defined[ch] = true;
        pal.color[ch] = c;
    }
    // A missing background is reported at the last line.
    if (!pal.defined['.']) fail(name, int(lines.size()), "the background '.' is not defined");
    return pal;
}

ArtSheet parse_art(std::string_view text, const std::string& name) {
    ArtSheet art;
    auto lines = split_lines(text);
    bool sized = false;
    // Points into art.cells; push_back only happens while this is null, since a new directive is
    // read only after a blank line has closed the previous picture.
    ArtCell* open = nullptr;  // the picture whose rows are being read
    for (size_t i = 0; i < lines.size(); ++i) {
        int ln = int(i) + 1;
        std::string_view line = lines[i];
        if (trim(line).empty()) {
            open = nullptr;
            continue;
        }
        // A '#' line inside a picture is skipped without closing it, so no row can start with '#'.
        if (line[0] == '#') continue;
        if (open) {
            // Every row must be as wide as the first; the sheet source "RR\nR" fails on the second
            // row.
            if (!open->rows.empty() && line.size() != open->rows[0].size())
                fail(name, ln, "row of " + std::to_string(line.size()) + " pixels in a picture " +
                                   std::to_string(open->rows[0].size()) + " wide");
            open->rows.emplace_back(line);
            continue;
        }
        std::string_view rest = line;
        std::string_view key = next_word(rest);
        if (key == "size") {
            if (sized) fail(name, ln, "size given twice");
            // Both sizes must be 1..4096.
            if (!parse_int(next_word(rest), 10, art.w) || !parse_int(next_word(rest), 10, art.h) ||
                art.w <= 0 || art.h <= 0 || art.w > 4096 || art.h > 4096)
                fail(name, ln, "expected: size <width> <height>");
            sized = true;
            continue;
        }
        // Any directive before size fails here, so cells never see an unset sheet size.
        if (!sized) fail(name, ln, "the source must begin with: size <width> <height>");
        ArtCell cell;
        cell.line = ln;
        if (key == "cell") {
            cell.kind = ArtCell::Cell;
            if (!parse_int(next_word(rest), 10, cell.x) || !parse_int(next_word(rest), 10, cell.y))
                fail(name, ln, "expected: cell <x> <y> <label>");
        } else if (key == "icon" || key == "part") {
            cell.kind = key == "icon" ? ArtCell::Icon : ArtCell::Part;
            if (!parse_int(next_word(rest), 10, cell.number) || cell.number < 0 || cell.number > 255)
                fail(name, ln, std::string("expected: ") + std::string(key) + " <0..255> <label>");
            CellPos pos = cell.kind == ArtCell::Icon ? icon_cell(cell.number) : part_cell(cell.number);
            cell.x = pos.x;
            cell.y = pos.y;
        } else {
            fail(name, ln, "unknown directive '" + std::string(key) + "'");
        }
        // The label is the trimmed rest of the line and may be empty.
        cell.label = trim(rest);
        art.cells.push_back(std::move(cell));
        open = &art.cells.back();
    }
    if (!sized) fail(name, int(lines.size()), "no size given");
    // Sizes come from the rows once all lines are read; a part given only "RR" is 2 x 1 and fails
    // the 32 x 32 rule.
    for (ArtCell& c : art.cells) {
        if (c.rows.empty()) fail(name, c.line, "a picture without rows");
        c.w = int(c.rows[0].size());
        c.h = int(c.rows.size());
        if (c.kind != ArtCell::Cell && (c.w != 32 || c.h != 32))
            fail(name, c.line, "icons and parts are 32 x 32, this one is " + std::to_string(c.w) +
                                   " x " + std::to_string(c.h));
    }
    return art;
}

Sheet build_sheet(const ArtPalette& palette, const ArtSheet& art, const std::string& name) {
    Sheet sheet;
    sheet.w = art.w;
    sheet.h = art.h;
    // Pixels no picture claims stay black.
    sheet.px.assign(size_t(art.w) * size_t(art.h), kBlack);
    // Which picture owns each pixel, so that overlapping cells are caught.
    std::vector<int> owner(sheet.px.size(), -1);
    // Checks the bounds first, then marks each pixel with the picture's index; a pixel already
    // marked names the earlier picture's directive line.
    auto claim = [&](const ArtCell& c, int index, int x0, int y0, const char* what) {
        if (x0 < 0 || y0 < 0 || x0 + c.w > art.w || y0 + c.h > art.h)
            fail(name, c.line, std::string(what) + " at (" + std::to_string(x0) + ", " +
                                   std::to_string(y0) + ") does not fit in the sheet");
        for (int y = y0; y < y0 + c.h; ++y)
            for (int x = x0; x < x0 + c.w; ++x) {
                int& o = owner[size_t(y) * size_t(art.w) + size_t(x)];
                if (o >= 0)
                    fail(name, c.line, std::string(what) + " overlaps the picture at line " +
                                           std::to_string(art.cells[size_t(o)].line));
                o = index;
            }
    };
    for (size_t i = 0; i < art.cells.size(); ++i) {
        const ArtCell& c = art.cells[i];
        claim(c, int(i), c.x, c.y, "picture");
        bool masked = c.kind == ArtCell::Part;
        // The mask is claimed with the same index, so a cell at (0, 100) clashes with part 0's
        // mask at rows 96..127 and reports "its mask overlaps".
        if (masked) claim(c, int(i), c.x, c.y + kMaskOffset, "its mask");
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x) {
                unsigned char ch = static_cast<unsigned char>(c.rows[size_t(y)][size_t(x)]);
                if (ch >= 128 || !palette.defined[ch])
                    fail(name, c.line + 1 + y,
                         std::string("character '") + char(ch) + "' is not in the palette");
                Color col = palette.color[ch];
                sheet.px[size_t(c.y + y) * size_t(art.w) + size_t(c.x + x)] = col;
                // The mask is black under painted pixels and white under the background.
                if (masked)
                    sheet.px[size_t(c.y + kMaskOffset + y) * size_t(art.w) + size_t(c.x + x)] =
                        col == kBlack ? kWhite : kBlack;
            }
    }
    return sheet;
}

Sheet build_sheet_from_dir(const std::string& art_dir, const std::string& source) {
    const std::string pal_path = path_in(art_dir, "palette.txt");
    const std::string src_path = path_in(art_dir, source);
    ArtPalette pal = parse_palette(read_file(pal_path, "palette"), pal_path);
    ArtSheet art = parse_art(read_file(src_path, "sheet source"), src_path);
    return build_sheet(pal, art, src_path);
}

}  // namespace mg
