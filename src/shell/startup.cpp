// The start-up sequence: data file, sprite sheets, fonts, the cook's grid, the order
// labels, and the title screen.
#include "shell/startup.h"

#include <chrono>

#include "base/codes.h"
#include "base/files.h"
#include "screen/cells.h"
#include "shell/datafile.h"
#include "shell/form1.h"

namespace mg {

namespace {

// Every cell the game will copy from the sheets must lie inside them; a sheet too small
// for its pictures (or a data file naming cells past its edge) is refused by name
// rather than leaving holes on the screen.
void check_cells(const Sheet& people, const std::string& people_name, const Sheet& food,
                 const std::string& food_name, const GameData& data) {
    require_cell(people, people_name, 0, 0, 192, 64, "the sheet of the cook and the customers");
    require_cell(food, food_name, 256, 0, 32, 128, "the failed dish with its mask");
    for (int i = 0; i < kIngredients; ++i) {
        const CellPos icon = icon_cell(data.ingredient[size_t(i)].icon);
        require_cell(food, food_name, icon.x, icon.y, kCell, kCell, "the icon of ingredient " + std::to_string(i));
    }
    for (int k = 0; k < kMenuItems; ++k) {
        for_each_part(data.menu[size_t(k)].parts, [&](uint8_t p) {
            const std::string what = "part " + std::to_string(p) + " of menu item " + std::to_string(k);
            const CellPos picture = part_cell(p), mask = part_mask_cell(p);
            require_cell(food, food_name, picture.x, picture.y, kCell, kCell, "the picture of " + what);
            require_cell(food, food_name, mask.x, mask.y, kCell, kCell, "the mask of " + what);
        });
    }
}

}  // namespace

GameFiles read_game_files(const std::string& dir, SjisDecoder decode, const FileSeen& seen) {
    GameFiles files;
    const std::string data_path = path_in(dir, kDataFileName);
    const std::string data = read_file(data_path, "data file");
    if (seen) seen(kDataFileName, data);
    files.data = parse_data(data, data_path, decode);
    const char* const sheet_names[] = {kPeopleSheetName, kIngredientSheetName};
    for (size_t i = 0; i < files.sheets.size(); ++i) {
        files.sheet_names[i] = path_in(dir, sheet_names[i]);
        const std::string bytes = read_file(files.sheet_names[i], "sprite sheet");
        if (seen) seen(sheet_names[i], bytes);
        files.sheets[i] = decode_sheet(bytes.data(), bytes.size(), files.sheet_names[i]);
    }
    return files;
}

void Form1::start(const GameFiles& files, const Platform& sys, uint64_t seed) {
    // One generator for every random choice.
    rng.seed(seed);

    // The data file's tables; panel_slot starts as the identity.
    for (int i = 0; i < kIngredients; ++i) st.panel_slot[size_t(i)] = uint8_t(i);
    st.ingredient = files.data.ingredient;
    st.menu = files.data.menu;

    // The sprite sheets, and the fonts the surface and the labels draw with.
    check_cells(files.sheets[0], files.sheet_names[0], files.sheets[1], files.sheet_names[1], files.data);
    PicGrp = files.sheets;
    fonts.load(sys.gothic, sys.mincho);
    PicScreen.fonts = &fonts;
    if (!ending_glyphs_later) ending_glyphs();

    // The cook's standing places.
    build_cook_grid();

    // The window and the surface have their fixed sizes (kClientW x kClientH, PicScreen
    // 640 x 400 at (8, 8)); the front-end lays them out.

    // The order labels, hidden until a shop day opens, over the top of each seat panel.
    for (int i = 0; i < 3; ++i) {
        if (i > 0) LblOrder[size_t(i)] = LblOrder[0];
        LblOrder[size_t(i)].Visible = false;
        LblOrder[size_t(i)].Left = 371;
        LblOrder[size_t(i)].Top = 82 + 80 * i;
    }

    // No day played yet.
    st.best_sales = -99;

    // The title screen.
    title_prepare();
}

uint64_t seed_from_time() { return uint64_t(std::chrono::system_clock::now().time_since_epoch().count()); }

void Form1::Form_Load(const std::string& dir, const Platform& sys, const FileSeen& seen) {
    start(read_game_files(dir, sys.decode_sjis, seen), sys, seed_from_time());
}

}  // namespace mg
