// The game data file: the 16 ingredients and the 27 menu items, a Shift-JIS text of
// comma- or line-separated fields that starts with the magic text "-モグリコ-".
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "base/platform.h"
#include "base/state.h"

namespace mg {

constexpr char kDataFileName[] = "mg-im.dat";
constexpr char kPeopleSheetName[] = "mg-human.bmp";
constexpr char kIngredientSheetName[] = "mg-syokuzai.bmp";

struct GameData {
    std::array<Ingredient, kIngredients> ingredient{};
    std::array<MenuItem, kMenuItems> menu{};
};

// Reads the data file at `path`, its text decoded with `decode`. Throws StartupError:
// WrongDataFile when the magic text differs, Missing or Unreadable (read_file), Malformed
// (with the field's place and the problem) when it is short or holds a malformed field.
GameData read_data_file(const std::string& path, SjisDecoder decode);

// The same from the file's bytes; `path` names the file in messages.
GameData parse_data(std::string_view bytes, const std::string& path, SjisDecoder decode);

// The text of the wrong-data-file box and its caption.
extern const char32_t kWrongDataText[];
extern const char32_t kWrongDataCaption[];

}  // namespace mg
