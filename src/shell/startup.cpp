// The start-up sequence: data file, sprite sheets, fonts, the cook's grid, the order
// labels, and the title screen.
#include <chrono>

#include "shell/datafile.h"
#include "shell/form1.h"

namespace mg {

void Form1::Form_Load(const std::string& dir) {
    // 1. One generator for every random choice, seeded from the time of day.
    rng.seed(uint64_t(std::chrono::system_clock::now().time_since_epoch().count()));

    // 2. The data file; panel_slot starts as the identity while the ingredients are read.
    const std::string base = dir.empty() || dir.back() == '/' ? dir : dir + "/";
    const GameData data = read_data_file(base + kDataFileName);
    for (int i = 0; i < kIngredients; ++i) st.panel_slot[size_t(i)] = uint8_t(i);
    st.ingredient = data.ingredient;
    st.menu = data.menu;

    // 3. The sprite sheets, and the fonts the surface and the labels draw with.
    PicGrp[0] = load_sheet(base + kPeopleSheetName);
    PicGrp[1] = load_sheet(base + kIngredientSheetName);
    load_fonts();

    // 4. The cook's standing places.
    build_cook_grid();

    // 5. The window and the surface have their fixed sizes (kClientW x kClientH, PicScreen
    //    640 x 400 at (8, 8)); the platform lays them out.

    // 6. The order labels, hidden until a shop day opens, over the top of each seat panel.
    for (int i = 0; i < 3; ++i) {
        if (i > 0) LblOrder[size_t(i)] = LblOrder[0];
        LblOrder[size_t(i)].Visible = false;
        LblOrder[size_t(i)].Left = 371;
        LblOrder[size_t(i)].Top = 82 + 80 * i;
    }

    // 7. No day played yet.
    st.best_sales = -99;

    // 8. The title screen.
    title_prepare();
}

}  // namespace mg
