// The shop state record: every value that more than one part of the game reads or
// writes, with the exact widths the game logic relies on (8-bit codes and counts,
// 16-bit coordinates and prices, 32-bit money). Flags hold 0 or -1.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace mg {

// One ingredient of the data file: its name and its icon cell on the ingredient sheet.
struct Ingredient {
    std::u32string name;
    uint8_t icon = 0;
};

// One menu item: its name, its recipe in tray-code form ("13ZZ") and the hex pairs of
// the dish parts drawn on the counter ("0a1b2c").
struct MenuItem {
    std::u32string name;
    std::u32string recipe;
    std::u32string parts;
};

constexpr int kIngredients = 16;
constexpr int kMenuItems = 27;

// A counter seat. state: 255 empty, 0 waiting for the order, 1..5 a reaction.
struct Seat {
    uint8_t state = 0;
    std::array<std::u32string, 2> text;  // [0] marquee text, [1] ordered menu index as decimal text
    uint8_t scroll = 0;
    int16_t price = 0;
    uint8_t patience = 0;
    uint8_t wait_tick = 0;
};

constexpr uint8_t kSeatEmpty = 255;

// Reaction codes shown by a seat.
enum : uint8_t {
    kThanks = 1,
    kWrongDish = 2,
    kNoDish = 3,
    kWalkOut = 4,
    kEmptyHanded = 5,
};

// Phases of the program.
enum : uint8_t {
    kPhaseTitle = 0,
    kPhaseOpen = 1,
    kPhaseClosing = 2,
    kPhaseAbandoned = 3,
};

// Direction codes of cook_action.
enum : uint8_t {
    kDirNone = 0,
    kDirUp = 1,
    kDirRight = 3,
    kDirDown = 5,
    kDirLeft = 7,
};

struct ShopState {
    uint8_t phase = 0;
    uint8_t clock_hour = 0;
    uint8_t clock_tick = 0;
    std::array<Ingredient, kIngredients> ingredient{};
    std::array<MenuItem, kMenuItems> menu{};
    std::array<uint8_t, 16> panel_slot{};
    int16_t cook_grid[2][4][3] = {};  // [axis 0 x / 1 y][row][column]
    uint8_t cook_pos[2] = {0, 0};     // [0] column 0..2, [1] row 0..3
    uint8_t counter_mode = 0;
    int32_t sales = 0;
    int32_t best_sales = 0;
    uint8_t cook_action = 0;
    std::u32string tray_code;
    uint8_t tray_count = 0;
    int16_t waste_count = 0;
    std::array<Seat, 3> seat{};
    int16_t queue_len = 0;
    std::array<uint8_t, 11> queue_mood{};
    int16_t rep_level = 0;

    // Values the timer handlers keep between their events.
    int16_t cook_x = 0, cook_y = 0;
    int16_t cook_target[2] = {0, 0};  // column, row
    int16_t step_x = 0, step_y = 0;
    int16_t walking = 0;
    uint8_t anim_frame = 0;
    int16_t rush_hour = 0;
    uint8_t book_index = 0;
};

}  // namespace mg
