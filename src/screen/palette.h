// Colours: 24-bit RGB held as 0x00RRGGBB, and the standard 16-colour palette that the
// game picks most of its colours from by index.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace mg {

using Color = uint32_t;  // 0x00RRGGBB

constexpr Color rgb(int r, int g, int b) {
    return (Color(r & 255) << 16) | (Color(g & 255) << 8) | Color(b & 255);
}
constexpr int red_of(Color c) { return int((c >> 16) & 255); }
constexpr int green_of(Color c) { return int((c >> 8) & 255); }
constexpr int blue_of(Color c) { return int(c & 255); }

constexpr std::array<Color, 16> kPalette = {
    rgb(0, 0, 0),       rgb(0, 0, 128),   rgb(0, 128, 0),   rgb(0, 128, 128),
    rgb(128, 0, 0),     rgb(128, 0, 128), rgb(128, 128, 0), rgb(192, 192, 192),
    rgb(128, 128, 128), rgb(0, 0, 255),   rgb(0, 255, 0),   rgb(0, 255, 255),
    rgb(255, 0, 0),     rgb(255, 0, 255), rgb(255, 255, 0), rgb(255, 255, 255),
};

// palette(n) for 0..15; anything else wraps into the table.
constexpr Color palette(int n) { return kPalette[size_t(n) & 15]; }

constexpr Color kBlack = kPalette[0];
constexpr Color kGreen = kPalette[2];
constexpr Color kDarkRed = kPalette[4];
constexpr Color kLightGrey = kPalette[7];
constexpr Color kDarkGrey = kPalette[8];
constexpr Color kLightBlue = kPalette[9];
constexpr Color kLightGreen = kPalette[10];
constexpr Color kLightRed = kPalette[12];
constexpr Color kYellow = kPalette[14];
constexpr Color kWhite = kPalette[15];

// The counter: its top and its front.
constexpr Color kCounterTop = rgb(80, 170, 80);     // stored as 5286480
constexpr Color kCounterFront = rgb(128, 170, 128); // stored as 8432256
// The window face behind the drawing surface.
constexpr Color kWindowFace = rgb(192, 192, 192);

}  // namespace mg
