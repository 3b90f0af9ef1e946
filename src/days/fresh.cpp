/*
 * Starts one game and keeps a copy of the parts of Form1 a day can change, so that fresh() can
 * copy them back instead of starting again. It also gives the opening a game just started with a
 * seed holds, and compares a day's opening with it while ignoring the book's page.
 */
#include "days/fresh.h"

namespace mg {

FreshGame::FreshGame(const GameFiles& files, const Platform& sys, uint64_t seed)
    : game_(files, sys, seed) {
    const Form1& f = *game_.f;
    st_ = f.st;
    screen_ = f.PicScreen;
    title_ = f.LblTitle;
    orders_ = f.LblOrder;
    title_timer_ = f.TmrTitle;
    system_timer_ = f.TmrSystem;
    rng_ = f.rng;
}

Form1& FreshGame::fresh() {
    Form1& f = *game_.f;
    f.st = st_;
    f.PicScreen = screen_;
    f.LblTitle = title_;
    f.LblOrder = orders_;
    f.TmrTitle = title_timer_;
    f.TmrSystem = system_timer_;
    f.rng = rng_;
    // Besides the form, the host log, the clock and the driver's two timers are reset, so the
    // restored game has asked nothing of its host and no earlier timer event is pending.
    game_.log = HostLog{};
    game_.now = 0;
    game_.driver.title = {};
    game_.driver.system = {};
    game_.driver.ended = false;
    return f;
}

DayOpening first_day_opening(const GameFiles& files, const Platform& sys, uint64_t seed) {
    Headless game(files, sys, seed);
    return opening_of(*game.f);
}

bool opens_as_first_day(const Day& day, const DayOpening& first) {
    DayOpening opened = day.opening;
    // Copying first's page over the day's copy leaves the page as the only field that may differ
    // and still compare equal.
    opened.book_index = first.book_index;
    return opened == first;
}

}  // namespace mg
