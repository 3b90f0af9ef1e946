// A fresh game, as a replay needs one: just started, on its title screen.
//
// FreshGame starts the game once and hands it out again and again put back to just where the
// start left it. Starting costs far more than restoring (the start opens the faces and
// rasterizes the title's and the results' glyphs), and a server that replays every day it is
// sent would spend most of its time starting games. What a day can change of a started game
// is the shop state record, the surface, the labels, the two timers, the random generator and
// what its host was asked: all of it is put back before each use. The faces and their glyph
// cache stay; a glyph drawn from the cache is the glyph rasterized anew. The sheets and the
// data tables are only read. tests/days/fresh_test.cpp plays the golden days and spoiled
// copies of them in turn on one FreshGame and on new games, and finds the same verdicts and
// the same game after each restore.
//
// The first day of a fresh game: the daily challenge asks that a day opens as a game's first
// day would with the seed drawn for the date, and so opens_as_first_day() compares what the
// day opens from with what a game just started with that seed holds. Only the recipe book's
// page may differ: the title turns it while the player reads it, before Space opens the shop.
#pragma once

#include <cstdint>

#include "days/day.h"
#include "driver/headless.h"
#include "screen/labels.h"
#include "screen/surface.h"

namespace mg {

class FreshGame {
public:
    // Starts the game from `files` (Form1::start; throws StartupError as it does).
    FreshGame(const GameFiles& files, const Platform& sys, uint64_t seed = 0);
    FreshGame(const FreshGame&) = delete;
    FreshGame& operator=(const FreshGame&) = delete;

    // The game, put back to where its start left it: on the title screen, its timers as they
    // were, nothing asked of its host yet.
    Form1& fresh();

private:
    Headless game_;
    // What the start left that a day changes.
    ShopState st_;
    Screen screen_;
    TitleLabel title_;
    std::array<OrderLabel, 3> orders_;
    Timer title_timer_, system_timer_;
    Random rng_;
};

// What a game just started from `files` with the random numbers seeded from `seed` opens its
// first day from, before the title has turned the book's page.
DayOpening first_day_opening(const GameFiles& files, const Platform& sys, uint64_t seed);

// Whether `day` opens as the first day of a game just started with `first` (as
// first_day_opening gives it): everything it opens from is the same but the book's page.
bool opens_as_first_day(const Day& day, const DayOpening& first);

}  // namespace mg
