// Presenting into destinations of any size: the client area at the largest whole scale
// that fits, centred on black, and after the first time only what changed.
#include <gtest/gtest.h>

#include <SDL.h>

#include "driver/compose.h"
#include "platform/sdl/video.h"
#include "support/support.h"

namespace mg {
namespace {

struct Surface {
    SDL_Surface* s;
    Surface(int w, int h) : s(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGB888)) {
        SDL_FillRect(s, nullptr, 0x00123456);  // what the pixels held before
    }
    ~Surface() { SDL_FreeSurface(s); }
    Color at(int x, int y) const { return static_cast<const Color*>(s->pixels)[size_t(y) * size_t(s->pitch / 4) + size_t(x)]; }
};

TEST(Canvas, ShowsTheClientAreaAtTheLargestWholeScaleCentredOnBlack) {
    const struct {
        int w, h, scale, x, y;
    } cases[] = {
        {1920, 1080, 2, 304, 124},  // a full-HD screen
        {kClientW, kClientH, 1, 0, 0},  // the window at 1x, composed straight into it
        {2 * kClientW, 2 * kClientH, 2, 0, 0},  // the window at 2x
        {3840, 2160, 5, 280, 40},
        {1280, 800, 1, 312, 192},  // 2x would need 1312 x 832
    };
    test::Game game;
    Form1* f = game.f.get();
    f->title_prepare();
    std::vector<Color> client;
    compose_client(*f, client);
    for (const auto& c : cases) {
        Surface dest(c.w, c.h);
        Canvas canvas;
        std::array<SDL_Rect, Region::kMax> changed{};
        ASSERT_GT(update_canvas(canvas, *f, dest.s, changed), 0);
        EXPECT_EQ(canvas.scale, c.scale) << c.w << " x " << c.h;
        EXPECT_EQ(canvas.x, c.x) << c.w << " x " << c.h;
        EXPECT_EQ(canvas.y, c.y) << c.w << " x " << c.h;
        const int right = c.x + kClientW * c.scale, bottom = c.y + kClientH * c.scale;
        int wrong = 0;
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x) {
                const bool inside = x >= c.x && x < right && y >= c.y && y < bottom;
                const Color want =
                    inside ? client[size_t((y - c.y) / c.scale) * kClientW + size_t((x - c.x) / c.scale)] : kBlack;
                wrong += dest.at(x, y) != want;
            }
        EXPECT_EQ(wrong, 0) << c.w << " x " << c.h;
        free_canvas(canvas);
    }
}

TEST(Canvas, AfterTheFirstTimeSendsOnlyWhatChangedAtItsPlaceOnTheScreen) {
    test::Game game;
    Form1* f = game.f.get();
    f->title_prepare();
    Surface dest(1920, 1080);
    Canvas canvas;
    std::array<SDL_Rect, Region::kMax> changed{};
    update_canvas(canvas, *f, dest.s, changed);
    EXPECT_EQ(update_canvas(canvas, *f, dest.s, changed), 0) << "nothing changed";

    f->PicScreen.Box(0, 0, 3, 3, kWhite);  // 4 x 4 pixels at client (10, 10)
    ASSERT_EQ(update_canvas(canvas, *f, dest.s, changed), 1);
    EXPECT_EQ(changed[0].x, 304 + 20);
    EXPECT_EQ(changed[0].y, 124 + 20);
    EXPECT_EQ(changed[0].w, 8);
    EXPECT_EQ(changed[0].h, 8);
    EXPECT_EQ(dest.at(304 + 27, 124 + 27), kWhite);
    EXPECT_EQ(dest.at(303, 124 + 27), kBlack);
    free_canvas(canvas);
}

}  // namespace
}  // namespace mg
