// The days of the page: every day played here is handed to the page, which keeps it in the
// browser's storage (page/keep.js), and a kept day is watched in the canvas in the game's
// place, at 1 up to Pace::kMaxSpeed times its pace, with the player's keys kept from it.
#pragma once

#include <cstdint>

#include "platform/web/session.h"

namespace mg {

// Attaches a recorder to the session's freshly started game, with the digests of the files
// it started from (as start-up read them) and the page's local time.
void record_days(Session& s);

// After each key and timer event: hands a day that has just finished to the page, and tells
// the page when a watched day's results screen is up.
void days_after_event(Session& s);

// A key of the player's while a day is watched: Esc ends the watching at any time and Space
// once the results screen is up, both to the title of a fresh game; the day hears neither.
void watching_key(Session& s, int16_t vk);

}  // namespace mg
