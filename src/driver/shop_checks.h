// The rules the shop keeps after every event, whatever keys come and whenever: what a day
// opens with, how the phases follow one another, one results screen a day drawn in the
// tick that ends it, and the ranges of the shop record. The soak checks them after every
// event of thousands of days; the tests can hold a game to them too.
#pragma once

#include <cstdint>
#include <string>

#include "shell/form1.h"

namespace mg {

struct ShopChecks {
    int opened = 0;         // days opened so far
    int results = 0;        // results screens drawn so far
    int results_today = 0;  // results screens drawn since the day opened
    int32_t frozen_sales = 0;  // the net profit shown, while the results are up

    // Checks the game after one event. The system timer and the phase as they were before
    // the event tell which transitions it made. Returns what is broken, or "" when every
    // rule holds.
    std::string after_event(const Form1& f, bool system_was_enabled, uint8_t phase_before);
};

}  // namespace mg
