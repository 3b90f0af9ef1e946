// sheetc: builds the game's two sprite sheets from their text sources.
//
//   sheetc [art_dir [out_dir]]     (defaults: data/art and data)
//
// Reads <art_dir>/palette.txt, human.txt and syokuzai.txt and writes mg-human.bmp and
// mg-syokuzai.bmp as 24-bit BMP files into <out_dir>. Run it from the repository root
// after changing the art, and commit the sources and the BMP files together.
#include <cstdio>
#include <exception>
#include <string>

#include "art/art.h"
#include "screen/sheet.h"

int main(int argc, char** argv) {
    std::string art_dir = argc > 1 ? argv[1] : "data/art";
    std::string out_dir = argc > 2 ? argv[2] : "data";
    try {
        for (const mg::SheetSource& s : mg::kSheetSources) {
            mg::Sheet sheet = mg::build_sheet_from_dir(art_dir, s.source);
            std::string out = out_dir + "/" + s.bmp;
            if (!mg::save_sheet_bmp(sheet, out)) {
                std::fprintf(stderr, "sheetc: cannot write %s\n", out.c_str());
                return 1;
            }
            std::printf("%s: %d x %d\n", out.c_str(), sheet.w, sheet.h);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "sheetc: %s\n", e.what());
        return 1;
    }
    return 0;
}
