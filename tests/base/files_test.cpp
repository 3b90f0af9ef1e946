// The game's files are named by UTF-8 paths on every system: from a directory with a
// Japanese name (which Windows takes in UTF-16) the game starts as from any other, and a
// file missing there is named in the refusal as the system writes its path.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "base/files.h"
#include "base/startup_error.h"
#include "platform/native/native.h"
#include "screen/sheet.h"
#include "shell/datafile.h"
#include "shell/form1.h"
#include "support/support.h"

namespace mg {
namespace {

namespace fs = std::filesystem;

// A file that is not there, or cannot be read (a directory in its place), is refused by
// name and by kind, whichever of the game's files it is.
TEST(Files, AFileThatCannotBeReadIsRefusedByName) {
    const fs::path dir = fs::temp_directory_path() / ("mg-files-" + std::to_string(::getpid()));
    const struct {
        const char* name;
        const char* what;  // how the message names it
        void (*read)(const std::string& path);
    } readers[] = {
        {kDataFileName, "data file ", [](const std::string& path) { read_data_file(path, decode_sjis); }},
        {kPeopleSheetName, "sprite sheet ", [](const std::string& path) { load_sheet(path); }},
    };
    for (const auto& r : readers) {
        fs::create_directories(dir / r.name);  // a directory in place of the file
        const struct {
            std::string path;
            StartupError::Kind kind;
            const char* problem;
        } cases[] = {
            {"/nonexistent/dir/" + std::string(r.name), StartupError::Missing, ": cannot open the file"},
            {(dir / r.name).string(), StartupError::Unreadable, ": cannot read the file"},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.path);
            try {
                r.read(c.path);
                ADD_FAILURE() << "accepted";
            } catch (const StartupError& e) {
                EXPECT_EQ(e.kind, c.kind);
                EXPECT_EQ(e.file, c.path);
                EXPECT_NE(std::string(e.what()).find(r.what + c.path + c.problem), std::string::npos) << e.what();
            }
        }
    }
    fs::remove_all(dir);
}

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
