// The shipped data file and sprite sheets: the sheets are exactly what their text
// sources in data/art build, and they fit the data file: every recipe can be served,
// every name fits where it is printed, and every cell the game reads holds a picture
// whose mask matches it.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "art/art.h"
#include "platform/native/native.h"
#include "screen/sheet.h"
#include "shell/datafile.h"
#include "support/support.h"

namespace mg {
namespace {

// Loads the shipped data file and both sheets once for the whole suite into the static pointers
// below; every test reads them through data_, people_ and food_, and TearDownTestSuite frees all
// three.
class ShippedData : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        data_ = new GameData(read_data_file(test::data_dir() + "/" + kDataFileName, mg::decode_sjis));
        people_ = new Sheet(load_sheet(test::data_dir() + "/" + kPeopleSheetName));
        food_ = new Sheet(load_sheet(test::data_dir() + "/" + kIngredientSheetName));
    }
    static void TearDownTestSuite() {
        delete data_;
        delete people_;
        delete food_;
    }
    static GameData* data_;
    static Sheet* people_;
    static Sheet* food_;
};
// Null until SetUpTestSuite runs, which gtest does before the suite's first test.
GameData* ShippedData::data_ = nullptr;
Sheet* ShippedData::people_ = nullptr;
Sheet* ShippedData::food_ = nullptr;

// Width in half-width cells of the 9-point Gothic face: ASCII and half-width kana take
// one cell, everything else two.
int half_cells(const std::u32string& s) {
    // Adds one per narrow character and two per other character: "AB" followed by two kanji gives
    // 1 + 1 + 2 + 2 = 6.
    int n = 0;
    for (char32_t c : s) n += (c >= 0x20 && c <= 0x7E) || (c >= 0xFF61 && c <= 0xFF9F) ? 1 : 2;
    return n;
}

// Accepts only uppercase hex digits, so 'C' gives 12 while 'c' gives -1, as does the 'Z' used for
// recipe padding.
int hex_digit(char32_t c) {
    if (c >= U'0' && c <= U'9') return int(c - U'0');
    if (c >= U'A' && c <= U'F') return int(c - U'A') + 10;
    return -1;
}

// Reads m.parts two characters at a time: "1C0A" gives {28, 10}, a pair holding a non-hex
// character gives -1, and an odd last character is dropped, so "1C0" gives {28}.
std::vector<int> parts_of(const MenuItem& m) {
    std::vector<int> parts;
    for (size_t k = 0; k + 1 < m.parts.size(); k += 2) {
        int hi = hex_digit(m.parts[k]), lo = hex_digit(m.parts[k + 1]);
        parts.push_back(hi < 0 || lo < 0 ? -1 : hi * 16 + lo);
    }
    return parts;
}

// True only when the whole w by h box lies on the sheet, so the at() calls that follow stay in
// bounds.
bool inside(const Sheet& s, int x, int y, int w, int h) { return x >= 0 && y >= 0 && x + w <= s.w && y + h <= s.h; }

// Counts the pixels that are not kBlack, treating black as empty.
int painted(const Sheet& s, int x0, int y0, int w, int h) {
    int n = 0;
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x) n += s.at(x, y) != kBlack;
    return n;
}

// Two 32-pixel cells overlap when their spans intersect on both axes; cells that only touch, such
// as a.x + 32 == b.x, do not.
bool overlaps(CellPos a, CellPos b) { return a.x < b.x + 32 && b.x < a.x + 32 && a.y < b.y + 32 && b.y < a.y + 32; }

// The size checks come first, so the loop over built's pixels never reads outside the shipped
// sheet.
TEST_F(ShippedData, SheetsAreWhatTheirSourcesBuild) {
    for (const SheetSource& src : kSheetSources) {
        SCOPED_TRACE(src.bmp);
        Sheet built = build_sheet_from_dir(test::data_dir() + "/art", src.source);
        Sheet shipped = load_sheet(test::data_dir() + "/" + src.bmp);
        ASSERT_EQ(built.w, shipped.w);
        ASSERT_EQ(built.h, shipped.h);
        int differing = 0, first_x = -1, first_y = -1;
        for (int y = 0; y < built.h; ++y)
            for (int x = 0; x < built.w; ++x)
                if (built.at(x, y) != shipped.at(x, y) && differing++ == 0) {
                    first_x = x;
                    first_y = y;
                }
        EXPECT_EQ(differing, 0) << "first difference at (" << first_x << ", " << first_y
                                << "): rebuild the sheets with tools/sheetc";
    }
}

// A recipe is four characters: one to four uppercase hex digits in non-decreasing order, then 'Z'
// padding, so "13AZ" passes and "31AZ" fails. hex_digit returning -1 on 'Z' is what ends the digit
// count.
TEST_F(ShippedData, RecipesAreWellFormedDistinctAndUseEveryIngredient) {
    std::set<std::u32string> seen;
    std::set<int> used;
    for (const MenuItem& m : data_->menu) {
        SCOPED_TRACE(std::string(m.recipe.begin(), m.recipe.end()));
        ASSERT_EQ(m.recipe.size(), 4u);
        size_t digits = 0;
        while (digits < 4 && hex_digit(m.recipe[digits]) >= 0) ++digits;
        EXPECT_GE(digits, 1u);
        for (size_t i = digits; i < 4; ++i) EXPECT_EQ(m.recipe[i], U'Z') << "padding at " << i;
        // The check uses LE, so a repeated digit such as "113Z" is allowed.
        for (size_t i = 1; i < digits; ++i) EXPECT_LE(hex_digit(m.recipe[i - 1]), hex_digit(m.recipe[i]));
        for (size_t i = 0; i < digits; ++i) used.insert(hex_digit(m.recipe[i]));
        EXPECT_TRUE(seen.insert(m.recipe).second) << "two items with the same recipe";
    }
    // The set holds each distinct digit once, so its size equals kIngredients only when that many
    // different ingredient indices appear across all recipes.
    EXPECT_EQ(used.size(), size_t(kIngredients));
}

TEST_F(ShippedData, NamesFitTheirBoxesAndTrayLabelsTellIngredientsApart) {
    std::set<std::u32string> heads;
    for (const Ingredient& g : data_->ingredient) {
        EXPECT_FALSE(g.name.empty());
        EXPECT_LE(half_cells(g.name), 10) << "an ingredient name fits 60 px";
        // The first three characters serve as the tray label; a name shorter than that is used
        // whole.
        EXPECT_TRUE(heads.insert(g.name.substr(0, 3)).second) << "two tray labels alike";
    }
    std::set<std::u32string> names;
    for (const MenuItem& m : data_->menu) {
        EXPECT_FALSE(m.name.empty());
        EXPECT_LE(half_cells(m.name), 32) << "a menu name fits 16 full-width cells";
        EXPECT_TRUE(names.insert(m.name).second) << "two menu items with the same name";
    }
}

// Collects every cell any dish draws from, picture and mask, so that no ingredient's icon may lie
// on one of them.
TEST_F(ShippedData, IconsArePicturesOutsideThePartsAndMasks) {
    std::vector<CellPos> dish_cells;
    for (const MenuItem& m : data_->menu)
        for (int p : parts_of(m)) {
            dish_cells.push_back(part_cell(p));
            dish_cells.push_back(part_mask_cell(p));
        }
    for (int i = 0; i < kIngredients; ++i) {
        SCOPED_TRACE("ingredient " + std::to_string(i));
        CellPos c = icon_cell(data_->ingredient[size_t(i)].icon);
        ASSERT_TRUE(inside(*food_, c.x, c.y, 32, 32));
        // More than 100 of the 1024 pixels in the icon's 32 by 32 cell must be non-black.
        EXPECT_GT(painted(*food_, c.x, c.y, 32, 32), 100) << "an icon should be a picture";
        for (CellPos d : dish_cells) EXPECT_FALSE(overlaps(c, d)) << "icon on a dish cell at " << d.x << "," << d.y;
        for (int j = 0; j < i; ++j) EXPECT_NE(data_->ingredient[size_t(j)].icon, data_->ingredient[size_t(i)].icon);
    }
}

TEST_F(ShippedData, EveryDishPartHasAPictureAndAMatchingMask) {
    // Part 8 is seeded so the failed dish is checked even though no menu item may name it.
    std::set<int> parts = {8};  // the failed dish
    for (const MenuItem& m : data_->menu) {
        SCOPED_TRACE(std::string(m.parts.begin(), m.parts.end()));
        EXPECT_TRUE(!m.parts.empty() && m.parts.size() % 2 == 0);
        for (int p : parts_of(m)) {
            EXPECT_GE(p, 0) << "not a hex pair";
            EXPECT_NE(p, 8) << "part 8 is the failed dish";
            parts.insert(p);
        }
    }
    for (int p : parts) {
        if (p < 0) continue;
        SCOPED_TRACE("part " + std::to_string(p));
        CellPos pic = part_cell(p), mask = part_mask_cell(p);
        ASSERT_TRUE(inside(*food_, pic.x, pic.y, 32, 32));
        ASSERT_TRUE(inside(*food_, mask.x, mask.y, 32, 32));
        EXPECT_GT(painted(*food_, pic.x, pic.y, 32, 32), 0);
        int wrong = 0;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                Color c = food_->at(pic.x + x, pic.y + y), k = food_->at(mask.x + x, mask.y + y);
                // Part 22 borrows part 12's mask: its picture only has to lie inside it.
                bool ok = p == 22 ? (c == kBlack || k == kBlack) : (k == (c == kBlack ? kWhite : kBlack));
                wrong += !ok;
            }
        EXPECT_EQ(wrong, 0) << "pixels where the mask does not match the picture";
    }
}

TEST_F(ShippedData, PeopleSheetHoldsEveryPoseTheShopDraws) {
    // Two rows of six 32-pixel cells; each listed cell needs more than 2 * size painted pixels,
    // which is 64 for a 32 cell and 16 for an 8 cell.
    ASSERT_GE(people_->w, 192);
    ASSERT_GE(people_->h, 64);
    struct Cell {
        int x, y, size;
    };
    const Cell cells[] = {{0, 0, 32},  {32, 0, 32},  {64, 0, 32},   {96, 0, 32},   {128, 0, 32},
                          {160, 0, 32}, {0, 32, 32}, {32, 32, 32},  {64, 32, 32},  {128, 32, 32},
                          {160, 32, 32}, {96, 32, 8}, {96, 40, 8}};
    for (const Cell& c : cells)
        EXPECT_GT(painted(*people_, c.x, c.y, c.size, c.size), c.size * 2) << "cell " << c.x << "," << c.y;
    // The customer's top-right 8 x 16 pixels carry the apology mark and are blacked out.
    EXPECT_EQ(painted(*people_, 96 + 24, 0, 8, 16), 0);
    // Walking animates, the bow has two different frames, the mark bobs in two frames.
    auto same = [&](int x1, int y1, int x2, int y2, int size) {
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
                if (people_->at(x1 + x, y1 + y) != people_->at(x2 + x, y2 + y)) return false;
        return true;
    };
    // Compares each frame with the next in the two walking rows: 0 with 32, 32 with 64, 96 with
    // 128, and 128 with 160.
    for (int row_x : {0, 96})
        for (int f = 0; f < 2; ++f) EXPECT_FALSE(same(row_x + 32 * f, 0, row_x + 32 * f + 32, 0, 32));
    // The three cells at y = 32, x = 0, 32 and 64, must all differ pairwise.
    EXPECT_FALSE(same(0, 32, 32, 32, 32));
    EXPECT_FALSE(same(32, 32, 64, 32, 32));
    EXPECT_FALSE(same(0, 32, 64, 32, 32));
    EXPECT_FALSE(same(128, 32, 160, 32, 32));
    EXPECT_FALSE(same(96, 32, 96, 40, 8));
}

}  // namespace
}  // namespace mg
