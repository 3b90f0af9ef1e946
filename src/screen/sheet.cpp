#include "screen/sheet.h"

#include <SDL.h>

#include <cstring>
#include <fstream>
#include <iterator>

#include "shell/startup_error.h"

namespace mg {

namespace {

// Sheets larger than this on either side are refused before they are decoded, so a
// corrupt header cannot make the loader allocate gigabytes.
constexpr int32_t kMaxSide = 4096;

[[noreturn]] void fail(const std::string& name, const std::string& problem) {
    throw StartupError(StartupError::Fatal, "sprite sheet " + name + ": " + problem);
}

int32_t le32(const unsigned char* p) {
    return int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
}

}  // namespace

Sheet decode_sheet(const void* data, size_t size, const std::string& name) {
    const auto* b = static_cast<const unsigned char*>(data);
    if (size < 26 || b[0] != 'B' || b[1] != 'M') fail(name, "not a BMP picture");
    // The header's size tells its kind: 12 bytes for the old core header with 16-bit
    // sides, 40 or more for the info headers with 32-bit sides (a negative height is a
    // top-down picture). The size is unsigned: a huge one is still an info header.
    const uint32_t header = uint32_t(le32(b + 14));
    int64_t w = 0, h = 0;
    if (header == 12) {
        w = b[18] | b[19] << 8;
        h = b[20] | b[21] << 8;
    } else if (header >= 40) {
        w = le32(b + 18);
        h = le32(b + 22);
    } else {
        fail(name, "unsupported BMP header of " + std::to_string(header) + " bytes");
    }
    if (w <= 0 || h == 0 || w > kMaxSide || h > kMaxSide || h < -kMaxSide)
        fail(name, "unsupported picture size " + std::to_string(w) + " x " + std::to_string(h));
    SDL_RWops* rw = SDL_RWFromConstMem(data, int(size));
    if (rw == nullptr) fail(name, SDL_GetError());
    SDL_Surface* loaded = SDL_LoadBMP_RW(rw, 1);
    if (loaded == nullptr) fail(name, std::string("not a readable bitmap (") + SDL_GetError() + ")");
    SDL_Surface* rgb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGB888, 0);
    SDL_FreeSurface(loaded);
    if (rgb == nullptr) fail(name, std::string("cannot convert the picture (") + SDL_GetError() + ")");
    Sheet sheet;
    sheet.w = rgb->w;
    sheet.h = rgb->h;
    if (sheet.w <= 0 || sheet.h <= 0) {
        SDL_FreeSurface(rgb);
        fail(name, "the picture is empty");
    }
    sheet.px.resize(size_t(sheet.w) * size_t(sheet.h));
    SDL_LockSurface(rgb);
    for (int y = 0; y < sheet.h; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const char*>(rgb->pixels) +
                                                            size_t(y) * size_t(rgb->pitch));
        for (int x = 0; x < sheet.w; ++x) sheet.px[size_t(y) * size_t(sheet.w) + size_t(x)] = row[x] & 0xFFFFFFu;
    }
    SDL_UnlockSurface(rgb);
    SDL_FreeSurface(rgb);
    return sheet;
}

Sheet load_sheet(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) fail(path, "cannot open the file (" + std::string(std::strerror(errno)) + ")");
    std::string bytes;
    try {
        // A directory opens but throws at the first read.
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    } catch (const std::exception& e) {
        fail(path, std::string("cannot read the file (") + e.what() + ")");
    }
    if (in.bad()) fail(path, "cannot read the file");
    return decode_sheet(bytes.data(), bytes.size(), path);
}

void require_cell(const Sheet& sheet, const std::string& name, int x, int y, int w, int h,
                  const std::string& what) {
    if (x + w <= sheet.w && y + h <= sheet.h) return;
    fail(name, std::to_string(sheet.w) + " x " + std::to_string(sheet.h) + " pixels is too small: " + what +
                   " needs the pixels from (" + std::to_string(x) + ", " + std::to_string(y) + ") to (" +
                   std::to_string(x + w - 1) + ", " + std::to_string(y + h - 1) + ")");
}

bool save_sheet_bmp(const Sheet& sheet, const std::string& path) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, sheet.w, sheet.h, 32, SDL_PIXELFORMAT_RGB888);
    if (s == nullptr) return false;
    SDL_LockSurface(s);
    for (int y = 0; y < sheet.h; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(static_cast<char*>(s->pixels) + size_t(y) * size_t(s->pitch));
        for (int x = 0; x < sheet.w; ++x) row[x] = sheet.at(x, y);
    }
    SDL_UnlockSurface(s);
    const bool ok = SDL_SaveBMP(s, path.c_str()) == 0;
    SDL_FreeSurface(s);
    return ok;
}

}  // namespace mg
