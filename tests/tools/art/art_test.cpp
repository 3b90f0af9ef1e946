// The sheet builder: a sheet is built from a palette and art text, each dish part gets
// its mask, and sources that would give a wrong sheet are refused. (That the shipped
// sheets are what data/art builds is checked with the rest of the shipped data, in
// data/shipped_test.cpp.)
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "art/art.h"

namespace mg {
namespace {

constexpr char kPalette[] = ". 000000 background\nR ff0000 red\nW ffffff white\n";

TEST(Art, PartMasksAreDerivedBelowThePictures) {
    // Part 11 sits at (32, 32) and gets its mask 96 pixels below, at (32, 128). Icon 14
    // is cell (5, 1) of the nine-wide grid, (160, 32); icons and plain cells get no mask.
    std::string rows_part, rows_icon;
    for (int y = 0; y < 32; ++y) {
        rows_part += y == 5 ? std::string(4, '.') + "RW" + std::string(26, '.') + "\n" : std::string(32, '.') + "\n";
        rows_icon += std::string(32, 'W') + "\n";
    }
    std::string text = "size 192 256\n# a comment\npart 11 sample\n" + rows_part + "\nicon 14 sample\n" +
                       rows_icon + "\ncell 0 0 corner\nR.\n.W\n";
    Sheet s = build_sheet(parse_palette(kPalette, "p"), parse_art(text, "a"), "a");
    ASSERT_EQ(s.w, 192);
    ASSERT_EQ(s.h, 256);
    EXPECT_EQ(s.at(36, 37), rgb(255, 0, 0));
    EXPECT_EQ(s.at(37, 37), kWhite);
    EXPECT_EQ(s.at(38, 37), kBlack);
    // The mask: black under the two painted pixels, white everywhere else in the cell.
    EXPECT_EQ(s.at(36, 37 + 96), kBlack);
    EXPECT_EQ(s.at(37, 37 + 96), kBlack);
    EXPECT_EQ(s.at(38, 37 + 96), kWhite);
    EXPECT_EQ(s.at(32, 128), kWhite);
    EXPECT_EQ(s.at(63, 159), kWhite);
    EXPECT_EQ(s.at(64, 128), kBlack);  // beside the mask: not covered by any cell
    // The icon, as drawn, and nothing below it.
    EXPECT_EQ(s.at(160, 32), kWhite);
    EXPECT_EQ(s.at(191, 63), kWhite);
    EXPECT_EQ(s.at(160, 128), kBlack);
    // The plain cell, and no mask under it.
    EXPECT_EQ(s.at(0, 0), rgb(255, 0, 0));
    EXPECT_EQ(s.at(1, 1), kWhite);
    EXPECT_EQ(s.at(0, 1), kBlack);
    EXPECT_EQ(s.at(0, 96), kBlack);
}

TEST(Art, RejectsSourcesThatWouldBuildAWrongSheet) {
    std::string blank32;
    for (int y = 0; y < 32; ++y) blank32 += std::string(32, '.') + "\n";
    struct Case {
        const char* what;
        std::string palette;
        std::string art;
        const char* message;  // part of the error text
    };
    const Case cases[] = {
        {"black outline", std::string(kPalette) + "K 000000 outline\n", "size 8 8\n", "only the background"},
        {"non-black background", ". 010101 bg\n", "size 8 8\n", "must be black"},
        {"key defined twice", std::string(kPalette) + "R 00ff00 green\n", "size 8 8\n", "defined twice"},
        {"unknown character", kPalette, "size 8 8\ncell 0 0 x\nRX\n", "a:3: character 'X'"},
        {"ragged rows", kPalette, "size 8 8\ncell 0 0 x\nRR\nR\n", "a:4: row of 1 pixels"},
        {"outside the sheet", kPalette, "size 8 8\ncell 7 0 x\nRR\n", "does not fit"},
        {"overlapping cells", kPalette, "size 8 8\ncell 0 0 x\nRR\n\ncell 1 0 y\nW\n", "a:5: picture overlaps the picture at line 2"},
        {"mask over a picture", kPalette, "size 64 160\ncell 0 100 x\nR\n\npart 0 p\n" + blank32,
         "its mask overlaps"},
        {"part not 32 x 32", kPalette, "size 64 160\npart 0 p\nRR\n", "32 x 32"},
        {"no size", kPalette, "cell 0 0 x\nR\n", "must begin with"},
        {"unknown directive", kPalette, "size 8 8\nsprite 0 0\nR\n", "unknown directive"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            build_sheet(parse_palette(c.palette, "p"), parse_art(c.art, "a"), "a");
            ADD_FAILURE() << "accepted";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

}  // namespace
}  // namespace mg
