// A Form1 ready for tests: as after start-up, before the title screen is drawn.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "shell/datafile.h"
#include "shell/form1.h"

namespace mg::test {

// What the game asked of the platform.
struct Recorder {
    struct Box {
        std::u32string text;
        std::u32string caption;
        bool critical = false;
    };
    int beeps = 0;
    int refreshes = 0;
    int quits = 0;
    std::vector<Box> boxes;
};

// The synthetic data set: ingredient i is "具材" followed by two digits (icon i);
// menu item k is "料理" followed by two digits, with the recipe "kZZZ" (k as a hex
// digit) for k < 16 and "(k-16)(k-15)ZZ" for k >= 16 ("01ZZ", "12ZZ", ... "ABZZ"), and
// the parts list holding the one part k as two hex digits.
GameData test_data();

// A synthetic sheet of w x h whose every pixel is distinct and not black:
// rgb(x mod 256, y mod 256, 1 + x div 256 + 2 * (y div 256)).
Sheet test_sheet(int w, int h);

// The form: fonts loaded, the synthetic data set, test sheets of 192 x 64 (people) and
// 320 x 256 (ingredients), cook_grid built, the order labels placed, best_sales -99,
// TmrTitle and TmrSystem as designed, host hooks counting into `rec`, and Rnd drawing
// from a generator with a fixed seed.
std::unique_ptr<Form1> make_form(Recorder& rec);

// Makes Rnd return these values in turn, then continue from the fixed-seed generator.
void script_rnd(Form1& form, std::vector<double> values);

// The repository's data directory (the shipped data file and sheets).
std::string data_dir();

// Writes the composed client area (with labels) or the bare surface as a PNG, for
// looking at a test's screen. Returns false on failure.
bool write_client_png(const Form1& form, const std::string& path);
bool write_surface_png(const Screen& screen, const std::string& path);

}  // namespace mg::test
