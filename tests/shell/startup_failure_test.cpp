// What the player is shown when the game cannot start: the wrong data file's own box, and
// for every other failure the plain words in Japanese with the English beneath, the file,
// the advice for the system, and the technical account.
#include <gtest/gtest.h>

#include <algorithm>

#include "shell/datafile.h"
#include "shell/startup_failure.h"
#include "support/support.h"

namespace mg {
namespace {

TEST(StartupFailure, TheWrongDataFileKeepsTheGamesOwnBox) {
    const StartupError e(StartupError::WrongDataFile, "/games/mg-im.dat", "data file /games/mg-im.dat: not a data file of this game");
    for (System system : {System::Linux, System::Windows, System::Browser}) {
        const FailureNotice n = failure_notice(e, system);
        EXPECT_EQ(n.text, U"「モグリコ」用のデータファイルでは、ありませでした。");
        EXPECT_EQ(n.caption, U"エラー");
        EXPECT_TRUE(n.critical);
        EXPECT_EQ(n.log_line, "moguriko: data file /games/mg-im.dat: not a data file of this game");
    }
}

TEST(StartupFailure, SaysWhatWentWrongInJapaneseWithTheEnglishBeneathAndWhatToDo) {
    const struct {
        StartupError::Kind kind;
        const char* file;
        System system;
        const char32_t* ja;      // the problem in Japanese ...
        const char32_t* en;      // ... and in English on the next line
        const char32_t* advice;  // a part of what to do on that system
    } cases[] = {
        {StartupError::Missing, "/usr/libexec/moguriko/mg-im.dat", System::Linux, U"ファイルが見つかりません。",
         U"a file is missing.", U"together in the program's folder"},
        {StartupError::Missing, "C:\\ゲーム\\mg-human.bmp", System::Windows, U"ファイルが見つかりません。",
         U"a file is missing.", U"started from inside the zip, only the exe is there"},
        {StartupError::Missing, "mg-syokuzai.bmp", System::Browser, U"ファイルが見つかりません。",
         U"a file is missing.", U"must lie beside index.html"},
        {StartupError::Unreadable, "/games/mg-im.dat", System::Linux, U"ファイルを読めません。",
         U"a file cannot be read.", U"together in the program's folder"},
        {StartupError::Malformed, "/games/mg-syokuzai.bmp", System::Linux, U"ファイルの中身が正しくありません。",
         U"a file does not hold what the game needs.", U"Install the game again"},
        {StartupError::Malformed, "C:\\moguriko\\mg-im.dat", System::Windows, U"ファイルの中身が正しくありません。",
         U"a file does not hold what the game needs.", U"Unpack the whole zip file again"},
        {StartupError::NoFont, "", System::Linux, U"日本語のフォントが見つかりません。", U"no Japanese font was found.",
         U"sudo apt install fonts-ipafont-gothic fonts-ipafont-mincho"},
        {StartupError::NoFont, "C:\\moguriko\\fonts\\ipag.ttf", System::Windows, U"日本語のフォントが見つかりません。",
         U"no Japanese font was found.", U"the fonts come in its fonts folder"},
        {StartupError::NoFont, "fonts/gothic.ttf", System::Browser, U"日本語のフォントが見つかりません。",
         U"no Japanese font was found.", U"must lie beside index.html"},
        {StartupError::NoWindow, "", System::Linux, U"ウィンドウを開けません。", U"its window cannot be opened.",
         U"on a desktop (X11 or Wayland)"},
        {StartupError::NoProgramDir, "", System::Windows, U"プログラムのフォルダーが分かりません。",
         U"the program's own folder cannot be found.", U"Unpack the whole zip file into a folder"},
    };
    for (const auto& c : cases) {
        const std::string detail = std::string("the system's account of ") + c.file;
        const FailureNotice n = failure_notice(StartupError(c.kind, c.file, detail), c.system);
        const std::u32string& t = n.text;
        SCOPED_TRACE(utf8(t));
        EXPECT_EQ(n.caption, U"エラー / Error");
        EXPECT_TRUE(n.critical);
        EXPECT_EQ(n.log_line, "moguriko: " + detail);
        // The Japanese first, the English on the line beneath it.
        EXPECT_EQ(t.find(U"ゲームを始められません。" + std::u32string(c.ja) + U"\nThe game cannot start: " + c.en + U"\n"),
                  0u);
        if (c.file[0] != '\0') {
            EXPECT_NE(t.find(U"\n\n" + u32(c.file) + U"\n\n"), std::u32string::npos);
        }
        const size_t advice = t.find(c.advice);
        ASSERT_NE(advice, std::u32string::npos);
        // The advice too is said in Japanese first, in the lines of its paragraph above the
        // English.
        const size_t paragraph = t.rfind(U"\n\n", advice), line = t.rfind(U'\n', advice);
        ASSERT_LT(paragraph, line);
        const std::u32string above = t.substr(paragraph + 2, line - paragraph - 2);
        EXPECT_TRUE(std::any_of(above.begin(), above.end(), [](char32_t ch) { return ch >= U'\u3040'; }))
            << "no Japanese above the advice";
        // The technical account closes the text.
        EXPECT_EQ(t.substr(t.size() - u32(detail).size()), u32(detail));
    }
}

// A replay that cannot be played is told as a failed start is, with the replay's file and
// the reader's or the refusal's account; no kept day to watch is a plain box, not an error.
TEST(StartupFailure, AReplayThatCannotBePlayedSaysWhyInTheSameBox) {
    const struct {
        StartupError::Kind kind;
        const char32_t* first;   // the first line
        const char32_t* second;  // the English beneath
        const char32_t* advice;
        bool critical;
    } cases[] = {
        {StartupError::ReplayUnreadable, U"リプレイを再生できません。ファイルを読めません。",
         U"The replay cannot be played: its file cannot be read.", U"Check the file's name", true},
        {StartupError::ReplayMalformed, U"リプレイを再生できません。このゲームの一日の記録ではないか、ファイルが壊れています。",
         U"The replay cannot be played: the file is not a day of this game, or it is damaged.",
         U"Copy the .mgday file again", true},
        {StartupError::ReplayOtherFiles, U"リプレイを再生できません。この日は、別のデータファイルか絵のファイルで遊ばれました。",
         U"The replay cannot be played: the day was played with another data file or sprite sheet.",
         U"Put the data file and sprite sheets the day was played with beside the game.", true},
        {StartupError::NoKeptDay, U"まだ記録された日がありません。", U"No day has been kept yet.",
         U"Every day played to its end is kept", false},
    };
    for (const auto& c : cases) {
        const std::string file = "/home/p/日々/2026-03-04_19-07-55.mgday";
        const std::string detail = "replay " + file + ": line 7: the number of draws is not a number";
        const FailureNotice n = failure_notice(StartupError(c.kind, file, detail), System::Linux);
        SCOPED_TRACE(utf8(n.text));
        EXPECT_EQ(n.text.find(std::u32string(c.first) + U"\n" + c.second + U"\n\n" + u32(file) + U"\n\n"), 0u);
        EXPECT_NE(n.text.find(c.advice), std::u32string::npos);
        EXPECT_EQ(n.text.substr(n.text.size() - u32(detail).size()), u32(detail));
        EXPECT_EQ(n.critical, c.critical);
        EXPECT_EQ(n.caption, c.critical ? U"エラー / Error" : U"いちばん良かった日 / The Best Day");
        EXPECT_EQ(n.log_line, "moguriko: " + detail);
    }
}

}  // namespace
}  // namespace mg
