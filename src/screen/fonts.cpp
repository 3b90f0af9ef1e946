#include "screen/fonts.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cmath>
#include <fstream>
#include <unordered_map>
#include <vector>

#include "base/files.h"
#include "base/startup_error.h"

namespace mg {

namespace {

// A rendered glyph: coverage 0..255 per pixel, placed relative to the pen on the
// baseline.
struct Glyph {
    int left = 0;
    int top = 0;
    int w = 0;
    int h = 0;
    std::vector<uint8_t> cov;
};

// An open face. FreeType keeps the address of its stream, so a face stays where it was
// opened: it is held by pointer and never moved.
struct LoadedFace {
    FT_Face face = nullptr;
    FT_StreamRec stream{};
    std::vector<uint8_t> bytes;  // a face given as bytes lives here while it is open
    double ascent = 0.88;        // share of the cell above the baseline
    char32_t backslash = U'\\';  // what "\" is drawn with: the face's own glyph or its yen sign
    double yen_squeeze = 1;      // the horizontal scale that fits that yen sign into a half cell

    LoadedFace() = default;
    LoadedFace(const LoadedFace&) = delete;
    LoadedFace& operator=(const LoadedFace&) = delete;
    ~LoadedFace() {
        if (face != nullptr) FT_Done_Face(face);
    }
};

// Japanese text uses "\" (0x5C in Shift-JIS) as the yen sign. Faces made for Japanese
// systems draw U+005C as a yen; others (Noto Sans Mono CJK, VL Gothic) draw a backslash.
// A backslash is one stroke from the top left to the bottom right, while a yen sign stands
// symmetric about its stem: only in a backslash does the ink of the glyph's top quarter
// lie well to the left of the ink of its bottom quarter.
bool draws_backslash(FT_Face face) {
    const FT_UInt gi = FT_Get_Char_Index(face, U'\\');
    if (gi == 0 || FT_Get_Char_Index(face, U'\u00A5') == 0) return false;
    if (FT_Set_Pixel_Sizes(face, 0, 64) != 0 || FT_Load_Glyph(face, gi, FT_LOAD_RENDER) != 0) return false;
    const FT_Bitmap& bm = face->glyph->bitmap;
    const int rows = int(bm.rows), band = std::max(1, rows / 4);
    // The coverage-weighted mean column of the rows [y0, y1).
    auto centre = [&](int y0, int y1) {
        double sum = 0, weight = 0;
        for (int y = y0; y < y1; ++y) {
            const unsigned char* row = bm.buffer + ptrdiff_t(y) * bm.pitch;
            for (int x = 0; x < int(bm.width); ++x) {
                const int a = bm.pixel_mode == FT_PIXEL_MODE_MONO ? ((row[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0) : row[x];
                sum += double(x) * a;
                weight += a;
            }
        }
        return weight > 0 ? sum / weight : 0.0;
    };
    return rows > 0 && centre(rows - band, rows) - centre(0, band) > bm.width / 4.0;
}

// A face file is read through a stream of our own rather than opened by FreeType, which
// would map the whole file: FreeType reads the tables it needs and the few glyphs the
// game draws, where a mapping would pull in every page around each glyph it touches
// (megabytes of a 6 to 8 MB file).
unsigned long read_font(FT_Stream stream, unsigned long offset, unsigned char* buffer, unsigned long count) {
    auto* file = static_cast<std::ifstream*>(stream->descriptor.pointer);
    if (count == 0) return offset > stream->size ? 1 : 0;  // a seek: non-zero means failure
    file->clear();
    if (!file->seekg(std::streamoff(offset))) return 0;
    file->read(reinterpret_cast<char*>(buffer), std::streamsize(count));
    return (unsigned long)file->gcount();
}

void close_font(FT_Stream stream) {
    delete static_cast<std::ifstream*>(stream->descriptor.pointer);
    stream->descriptor.pointer = nullptr;
}

// Opens a face from its file or its bytes.
FT_Error open_face(FT_Library lib, const FontFile& file, LoadedFace& lf) {
    if (!file.bytes.empty()) {
        lf.bytes = file.bytes;
        return FT_New_Memory_Face(lib, lf.bytes.data(), FT_Long(lf.bytes.size()), file.index, &lf.face);
    }
    auto* f = new std::ifstream(file_path(file.path), std::ios::binary | std::ios::ate);
    const std::streamoff size = *f ? std::streamoff(f->tellg()) : -1;
    if (size <= 0) {
        delete f;
        return FT_Err_Cannot_Open_Resource;
    }
    lf.stream = FT_StreamRec{};
    lf.stream.size = (unsigned long)size;
    lf.stream.descriptor.pointer = f;
    lf.stream.read = read_font;
    lf.stream.close = close_font;
    FT_Open_Args args{};
    args.flags = FT_OPEN_STREAM;
    args.stream = &lf.stream;
    return FT_Open_Face(lib, &args, file.index, &lf.face);  // closes the stream itself on failure
}

}  // namespace

struct Fonts::Impl {
    FT_Library lib = nullptr;
    std::unique_ptr<LoadedFace> faces[2];
    mutable std::unordered_map<uint64_t, Glyph> cache;
    mutable size_t rasterized = 0;
    mutable int size_px[2] = {0, 0};  // the pixel size each face is set to

    // Sets a face's pixel size unless it has it already: a new size makes FreeType run
    // the font's hinting set-up again for the next glyph.
    bool set_size(Face which, int px) const {
        int& now = size_px[int(which)];
        if (now == px) return true;
        if (FT_Set_Pixel_Sizes(faces[int(which)]->face, 0, FT_UInt(px)) != 0) return false;
        now = px;
        return true;
    }

    ~Impl() {
        for (auto& f : faces) f.reset();
        if (lib != nullptr) FT_Done_FreeType(lib);
    }

    void open(Face which, const FontFile& file) {
        if (faces[int(which)] != nullptr) return;
        faces[int(which)] = opened(file);
        if (faces[int(which)] == nullptr) {
            const std::string name = file.bytes.empty() ? file.path : "(" + std::to_string(file.bytes.size()) + " bytes)";
            throw StartupError(StartupError::NoFont, file.path, "font " + name + ": cannot be opened");
        }
        size_px[int(which)] = 0;
    }

    // A face opened and measured, or none when the file cannot be opened.
    std::unique_ptr<LoadedFace> opened(const FontFile& file) const {
        auto face = std::make_unique<LoadedFace>();
        LoadedFace& lf = *face;
        if (open_face(lib, file, lf) != 0) {
            lf.face = nullptr;
            return nullptr;
        }
        const double asc = lf.face->ascender, desc = -double(lf.face->descender);
        if (asc > 0 && asc + desc > 0) lf.ascent = asc / (asc + desc);
        if (draws_backslash(lf.face)) {
            // Its yen sign then, kept within the half-width cell of the "\" it stands for.
            lf.backslash = U'\u00A5';
            if (FT_Load_Glyph(lf.face, FT_Get_Char_Index(lf.face, U'\u00A5'), FT_LOAD_NO_SCALE) == 0 &&
                lf.face->glyph->advance.x > lf.face->units_per_EM / 2)
                lf.yen_squeeze = double(lf.face->units_per_EM) / 2 / double(lf.face->glyph->advance.x);
        }
        return face;  // the test above left the face at a size of its own: open() forgets the size set
    }

    const Glyph& glyph(Face which, char32_t ch, int px, bool bold) const {
        const uint64_t key = uint64_t(ch) | uint64_t(px & 0xFFFF) << 32 | uint64_t(bold) << 48 |
                             uint64_t(which == Face::Mincho) << 49;
        auto it = cache.find(key);
        if (it != cache.end()) return it->second;
        Glyph g;
        ++rasterized;
        const LoadedFace& lf = *faces[int(which)];
        FT_Face face = lf.face;
        const bool yen = ch == U'\\' && lf.backslash != U'\\';
        // Small Gothic text is rendered monochrome on the hinted outline, which keeps
        // the 12-pixel cells crisp; larger text and the logo are anti-aliased.
        const bool mono = which == Face::Gothic && px <= 16;
        if (face != nullptr && set_size(which, px)) {
            const FT_UInt gi = FT_Get_Char_Index(face, yen ? lf.backslash : ch);
            const FT_Int32 flags = mono ? FT_LOAD_TARGET_MONO : FT_LOAD_TARGET_NORMAL;
            FT_Matrix squeeze{FT_Fixed(lf.yen_squeeze * 0x10000), 0, 0, 0x10000};
            if (yen && lf.yen_squeeze < 1) FT_Set_Transform(face, &squeeze, nullptr);
            const FT_Error loaded = FT_Load_Glyph(face, gi, flags);
            FT_Set_Transform(face, nullptr, nullptr);
            if (loaded == 0) {
                FT_GlyphSlot slot = face->glyph;
                if (bold && slot->format == FT_GLYPH_FORMAT_OUTLINE)
                    FT_Outline_Embolden(&slot->outline, std::max<FT_Pos>(64, px * 64 / 24));
                if (FT_Render_Glyph(slot, mono ? FT_RENDER_MODE_MONO : FT_RENDER_MODE_NORMAL) == 0) {
                    const FT_Bitmap& bm = slot->bitmap;
                    g.left = slot->bitmap_left;
                    g.top = slot->bitmap_top;
                    g.w = int(bm.width);
                    g.h = int(bm.rows);
                    g.cov.assign(size_t(g.w) * size_t(g.h), 0);
                    for (int y = 0; y < g.h; ++y) {
                        const unsigned char* row = bm.buffer + ptrdiff_t(y) * bm.pitch;
                        for (int x = 0; x < g.w; ++x) {
                            uint8_t v;
                            if (bm.pixel_mode == FT_PIXEL_MODE_MONO)
                                v = (row[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0;
                            else
                                v = row[x];
                            g.cov[size_t(y) * size_t(g.w) + size_t(x)] = v;
                        }
                    }
                }
            }
        }
        return cache.emplace(key, std::move(g)).first->second;
    }
};

Fonts::Fonts() : impl_(std::make_unique<Impl>()) {}
Fonts::~Fonts() = default;

void Fonts::load(const FontFile& gothic, const FontFile& mincho) {
    if (impl_->lib == nullptr && FT_Init_FreeType(&impl_->lib) != 0)
        throw StartupError(StartupError::NoFont, "", "FreeType cannot be initialised");
    impl_->open(Face::Gothic, gothic);
    impl_->open(Face::Mincho, mincho);
}

bool Fonts::loaded() const { return impl_->faces[0] != nullptr && impl_->faces[1] != nullptr; }

bool Fonts::replace(Face which, const FontFile& file) {
    if (impl_->lib == nullptr) return false;
    std::unique_ptr<LoadedFace> face = impl_->opened(file);
    if (face == nullptr) return false;
    impl_->faces[int(which)] = std::move(face);
    impl_->size_px[int(which)] = 0;
    // The face's glyphs are rasterized again from the new file as they are drawn.
    std::erase_if(impl_->cache, [which](const auto& kv) { return ((kv.first >> 49) & 1) == uint64_t(which == Face::Mincho); });
    return true;
}

bool Fonts::half_width(char32_t ch) {
    return (ch >= 0x20 && ch < 0x7F) || (ch >= 0xFF61 && ch <= 0xFF9F);
}

int Fonts::text_width(std::u32string_view text, int px_size) {
    int w = 0;
    for (char32_t ch : text) w += half_width(ch) ? px_size / 2 : px_size;
    return w;
}

size_t Fonts::rasterized() const { return impl_->rasterized; }

namespace {

// The small Gothic is drawn one pixel smaller than its cell, so that like a bitmap face it
// leaves the last column and row of every cell blank: the screens erase a label by
// filling the cells without them.
int glyph_size(Face face, int px_size) { return (face == Face::Gothic && px_size <= 16) ? px_size - 1 : px_size; }

bool has_ink(char32_t ch) { return ch != U' ' && ch != U'\u3000'; }

}  // namespace

bool Fonts::covers(Face which, std::u32string_view text) const {
    const LoadedFace* lf = impl_->faces[int(which)].get();
    return lf != nullptr && std::all_of(text.begin(), text.end(), [lf](char32_t ch) {
        return ch < U' ' || !has_ink(ch) || FT_Get_Char_Index(lf->face, ch) != 0;
    });
}

void Fonts::prepare(std::u32string_view text, Face face, int px_size, bool bold) const {
    if (impl_->faces[int(face)] == nullptr) return;
    for (char32_t ch : text)
        if (has_ink(ch)) impl_->glyph(face, ch, glyph_size(face, px_size), bold);
}

int Fonts::draw(const Target& t, int x, int y, std::u32string_view text, Face face, int px_size,
                bool bold, Color color, Rect* ink) const {
    if (impl_->faces[int(face)] == nullptr) return x + text_width(text, px_size);
    const LoadedFace& lf = *impl_->faces[int(face)];
    const int glyph_px = glyph_size(face, px_size);
    const int baseline = y + int(std::lround(glyph_px * lf.ascent));
    const int r = red_of(color), gr = green_of(color), b = blue_of(color);
    for (char32_t ch : text) {
        const int cell = half_width(ch) ? px_size / 2 : px_size;
        if (has_ink(ch)) {
            const Glyph& g = impl_->glyph(face, ch, glyph_px, bold);
            const int gx = x + g.left, gy = baseline - g.top;
            if (ink != nullptr)
                *ink = unite(*ink, intersect({gx, gy, gx + g.w, gy + g.h}, {t.clip_x0, t.clip_y0, t.clip_x1, t.clip_y1}));
            for (int j = 0; j < g.h; ++j) {
                const int ty = gy + j;
                if (ty < t.clip_y0 || ty >= t.clip_y1) continue;
                for (int i = 0; i < g.w; ++i) {
                    const int tx = gx + i;
                    if (tx < t.clip_x0 || tx >= t.clip_x1) continue;
                    const int a = g.cov[size_t(j) * size_t(g.w) + size_t(i)];
                    if (a == 0) continue;
                    Color& d = t.px[size_t(ty) * size_t(t.w) + size_t(tx)];
                    if (a == 255) {
                        d = color;
                    } else {
                        const int dr = red_of(d), dg = green_of(d), db = blue_of(d);
                        d = rgb(dr + (r - dr) * a / 255, dg + (gr - dg) * a / 255, db + (b - db) * a / 255);
                    }
                }
            }
        }
        x += cell;
    }
    return x;
}

}  // namespace mg
