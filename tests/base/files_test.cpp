// The game's files are named by UTF-8 paths on every system: from a directory with a
// Japanese name (which Windows takes in UTF-16) the game starts as from any other, and a
// file missing there is named in the refusal as the system writes its path.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "base/files.h"
#include "base/startup_error.h"
#include "platform/native/native.h"
#include "shell/datafile.h"
#include "shell/form1.h"
#include "support/support.h"

namespace mg {
namespace {

namespace fs = std::filesystem;

TEST(Files, TheGameStartsFromADirectoryWithAJapaneseName) {
    const fs::path tmp = fs::temp_directory_path();
    const std::u8string tmp8 = tmp.u8string();
    const std::string dir = std::string(tmp8.begin(), tmp8.end()) + "/モグリコ 「店」";
    fs::remove_all(file_path(dir));
    fs::create_directories(file_path(dir));
    for (const char* name : {kDataFileName, kPeopleSheetName, kIngredientSheetName})
        fs::copy_file(fs::path(test::data_dir()) / name, file_path(dir + "/" + name));

    Form1 f;
    f.host.refresh = [] {};
    EXPECT_NO_THROW(f.Form_Load(dir, native_platform()));
    EXPECT_EQ(f.st.phase, kPhaseTitle);
    EXPECT_EQ(read_file(path_in(dir, kDataFileName), "the data file").size(),
              fs::file_size(fs::path(test::data_dir()) / kDataFileName));

    fs::remove(file_path(dir + "/" + kPeopleSheetName));
    try {
        Form1 g;
        g.Form_Load(dir, native_platform());
        ADD_FAILURE() << "started without the people sheet";
    } catch (const StartupError& e) {
        EXPECT_NE(std::string(e.what()).find(path_in(dir, kPeopleSheetName) + ": cannot open the file"),
                  std::string::npos)
            << e.what();
    }
    fs::remove_all(file_path(dir));
}

}  // namespace
}  // namespace mg
