// Form1: the one game object. It owns the shop state record, the drawing surface and
// its labels, the two sprite sheets, the two timers and the link to the platform.
// The game's procedures are its member functions; each area of the game defines its
// own in its own file (shell/, screen/, screens/, shop/).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "base/host.h"
#include "base/platform.h"
#include "base/state.h"
#include "base/text.h"
#include "base/vkeys.h"
#include "screen/fonts.h"
#include "screen/labels.h"
#include "screen/sheet.h"
#include "screen/surface.h"
#include "shell/random.h"
#include "shell/startup.h"

namespace mg {

// The window's client area and where PicScreen lies in it.
constexpr int kClientW = 656;
constexpr int kClientH = 416;
constexpr int kPicLeft = 8;        // PicScreen's outer top-left corner in the client area
constexpr int kPicTop = 8;
constexpr int kPicOuterW = 640;
constexpr int kPicOuterH = 400;
constexpr int kPicBorder = 2;      // sunken border; the drawing area starts at (10, 10)

// The two timers' intervals in milliseconds: the title's animation, and the shop's system
// timer, whose ticks are the beat of a day (scripts, replays and tests count time in them).
constexpr uint16_t kTitleTickMs = 50;
constexpr uint16_t kTickMs = 100;

// The game's procedures keep their short parameter names; what they stand for:
//   Ix, Iy    a point on the surface: x and y of a text's first cell or a panel's corner
//   Sx, Sy    a panel's size: its far corner lies at (Ix + Sx, Iy + Sy)
//   Lps       the text to print
//   Ipn, Sw   an ingredient panel (0 to 3) and a lamp switch (0 off, -1 lit)
//   Csn       a counter seat (0 to 2)
//   Am        a customer's reaction (1 thanks to 5 empty-handed cook, see state.h)
//   Vl        a change of the reputation level
//   Idd       a change of the waiting line's length
//   KeyCode   a Windows virtual-key code
//   X, Y, Z   splus: the fill character's text, the text and the width
struct Form1 {
    // ---- the shop state record --------------------------------------------------
    ShopState st;

    // ---- controls -----------------------------------------------------------------
    Screen PicScreen;
    std::array<Sheet, 2> PicGrp;         // 0: people sheet, 1: ingredient sheet
    TitleLabel LblTitle;
    std::array<OrderLabel, 3> LblOrder;
    Timer TmrTitle{kTitleTickMs, true};
    Timer TmrSystem{kTickMs, false};
    Fonts fonts;
    Host host;

    // ---- random numbers -------------------------------------------------------------
    // Every random choice draws a uniform number in [0, 1) from here. Start-up seeds
    // the generator from the time of day; tests may replace `rnd` with their own source.
    Random rng;
    std::function<double()> rnd;
    double Rnd();

    Form1();
    Form1(const Form1&) = delete;
    Form1& operator=(const Form1&) = delete;

    // ---- shell: start-up (shell/startup.cpp) and key dispatch (shell/keys.cpp) ----------
    // The window's load event: reads the game's files from `dir`, the directory that holds
    // the data file and the sprite sheets (the executable's own), and starts the game with
    // random numbers seeded from the time of day. `sys` is what the system gives the game
    // (its Shift-JIS converter and font files); `seen` is shown each file's bytes as they
    // are read. Throws StartupError.
    void Form_Load(const std::string& dir, const Platform& sys, const FileSeen& seen = nullptr);
    // Starts the game from files already read: checks the sheets' cells, loads the fonts,
    // builds the cook's grid, places the order labels and shows the title screen, with
    // the random numbers seeded from `seed`. Throws StartupError.
    void start(const GameFiles& files, const Platform& sys, uint64_t seed);
    // Key-down event with a Windows virtual-key code.
    void Form_KeyDown(int16_t KeyCode);
    // Builds cook_grid from its literal.
    void build_cook_grid();

    // ---- the drawing kit (screen/kit.cpp) ----------------------------------------------
    void lprint(int16_t Ix, int16_t Iy, std::u32string_view Lps);
    void panelbox(int16_t Ix, int16_t Iy, int16_t Sx, int16_t Sy);
    void ip_led(uint8_t Ipn, int16_t Sw);
    // Shows the surface in the window now.
    void refresh();

    // ---- title screen (screens/title.cpp) ----------------------------------------------
    void title_prepare();
    void TmrTitle_Timer();
    void book_page();

    // ---- day results (screens/results.cpp) ----------------------------------------------
    void ending();
    // Rasterizes every glyph the results screen draws. Start-up calls it, so that the
    // tick that ends a day, which draws the whole results screen, finds them ready; unless
    // `ending_glyphs_later`: then the front-end calls it once the first frame is shown (the
    // browser, which starts on part of its Gothic and soon takes the whole face, whose
    // glyphs they then are).
    void ending_glyphs();
    bool ending_glyphs_later = false;

    // ---- opening the shop (shop/opening.cpp) ---------------------------------------------
    void Open_prepare();
    void proceed();

    // ---- system tick and clock (shop/tick.cpp) -------------------------------------------
    void TmrSystem_Timer();

    // ---- cook movement (shop/cook.cpp) ----------------------------------------------------
    static uint8_t stick(int16_t KeyCode);
    // The walk step; returns false when a new walk was refused (off the grid).
    bool walk_step();

    // ---- ingredient panels and tray (shop/panels.cpp) ---------------------------------------
    void ingredients_panel();
    void pick_ingredient(int16_t KeyCode);
    void erase_tray_slot(int i);

    // ---- seats and customers (shop/seats.cpp) ------------------------------------------------
    void Customer_order(uint8_t Csn);
    void Customer_speech(uint8_t Csn, uint8_t Am);
    void seat_step();
    // The end of a seat's pass, settled by its state.
    void settle_seat(uint8_t Csn);
    // The menu index a seat's customer ordered: the decimal number its text(1) holds,
    // or 0 when that is anything but the number of a menu item.
    uint8_t ordered_item(uint8_t Csn) const;

    // ---- serving and the trash can (shop/counter.cpp) -----------------------------------------
    void counter_step();

    // ---- waiting line and reputation (shop/line.cpp) ------------------------------------------
    void reputation(int16_t Vl);
    void wTurn(int16_t Idd);
    void wCustomer_Mental();
    void half_hour_step();
    void draw_line();
};

}  // namespace mg
