#include "screen/png.h"

#include <png.h>

#include <cstdio>
#include <vector>

namespace mg {

bool write_png(const std::string& path, const Color* px, int w, int h, const uint8_t* alpha) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    bool ok = false;
    if (info != nullptr && setjmp(png_jmpbuf(png)) == 0) {
        png_init_io(png, f);
        const size_t n = alpha != nullptr ? 4 : 3;
        png_set_IHDR(png, info, png_uint_32(w), png_uint_32(h), 8,
                     alpha != nullptr ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        std::vector<png_byte> row(size_t(w) * n);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const size_t i = size_t(y) * size_t(w) + size_t(x);
                const Color c = px[i];
                png_byte* p = &row[size_t(x) * n];
                p[0] = png_byte(red_of(c));
                p[1] = png_byte(green_of(c));
                p[2] = png_byte(blue_of(c));
                if (alpha != nullptr) p[3] = alpha[i];
            }
            png_write_row(png, row.data());
        }
        png_write_end(png, nullptr);
        ok = true;
    }
    png_destroy_write_struct(&png, &info);
    return std::fclose(f) == 0 && ok;
}

}  // namespace mg
