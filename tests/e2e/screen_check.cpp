/*
 * Helpers that check screenshots against the game's own drawing: one set of fonts loaded for the
 * whole run, exact comparisons with sprite-sheet cells, and the drawing steps for the texts that
 * the screens are expected to show.
 */
#include "screen_check.h"

#include <memory>

#include "platform/sdl/native.h"

namespace e2e {

const mg::Fonts& fonts() {
    // Loaded on the first call only, then kept until the program ends.
    static const std::unique_ptr<mg::Fonts> f = [] {
        auto p = std::make_unique<mg::Fonts>();
        const mg::Platform sys = mg::native_platform();
        p->load(sys.gothic, sys.mincho);
        return p;
    }();
    return *f;
}

bool shows_cell(const Shot& s, int x, int y, const mg::Sheet& sheet, int cx, int cy) {
    for (int j = 0; j < 32; ++j)
        for (int i = 0; i < 32; ++i)
            if (at(s, x + i, y + j) != sheet.at(cx + i, cy + j)) return false;
    return true;
}

std::function<void(mg::Screen&)> hour_figure(const char32_t* digits, mg::Color colour) {
    // Keeps the digits pointer, not a copy, so the string must outlive the returned function.
    return [digits, colour](mg::Screen& e) {
        // Clears the whole 32 × 32 box before printing, so the old figure leaves no pixels behind.
        e.Box(4, 16, 35, 47, mg::kLightGrey);
        e.ForeColor = colour;
        e.FontSize = 24;
        e.CurrentX = 4;
        e.CurrentY = 16;
        e.Print(digits);
    };
}

void title_best_sales(mg::Screen& e) {
    e.ForeColor = mg::kLightRed;
    e.CurrentX = 344;
    e.CurrentY = 189;
    e.Print(U"   -99円");
}

}  // namespace e2e
