/*
 * Builds the box a start-up failure is shown in from a StartupError and the system the game runs
 * on. A wrong data file gets its own fixed text and caption. Every other kind goes through
 * problem(), which says what went wrong, and advice(), which says what to do. failure_notice then
 * assembles the text in a fixed order: the problem in Japanese and English, the file when one is
 * named, the advice, an optional extra line, and the technical details. The log line is filled for
 * every kind.
 */
#include "shell/startup_failure.h"

#include "base/text.h"
#include "shell/datafile.h"

namespace mg {

namespace {

// One statement in Japanese with the English beneath, and what both point to (a command).
struct Said {
    const char32_t* ja;
    const char32_t* en;
    // An extra line printed verbatim after the advice, such as the Linux font-install command;
    // nullptr leaves it out.
    const char32_t* then = nullptr;
};

// Picks the statement by kind alone, since what went wrong reads the same on every system.
Said problem(StartupError::Kind kind) {
    switch (kind) {
        case StartupError::Missing:
            return {U"ゲームを始められません。ファイルが見つかりません。", U"The game cannot start: a file is missing."};
        case StartupError::Unreadable:
            return {U"ゲームを始められません。ファイルを読めません。", U"The game cannot start: a file cannot be read."};
        case StartupError::Malformed:
            return {U"ゲームを始められません。ファイルの中身が正しくありません。",
                    U"The game cannot start: a file does not hold what the game needs."};
        case StartupError::NoFont:
            return {U"ゲームを始められません。日本語のフォントが見つかりません。",
                    U"The game cannot start: no Japanese font was found."};
        case StartupError::NoWindow:
            return {U"ゲームを始められません。ウィンドウを開けません。",
                    U"The game cannot start: its window cannot be opened."};
        case StartupError::ReplayUnreadable:
            return {U"リプレイを再生できません。ファイルを読めません。", U"The replay cannot be played: its file cannot be read."};
        case StartupError::ReplayMalformed:
            return {U"リプレイを再生できません。このゲームの一日の記録ではないか、ファイルが壊れています。",
                    U"The replay cannot be played: the file is not a day of this game, or it is damaged."};
        case StartupError::ReplayOtherFiles:
            return {U"リプレイを再生できません。この日は、別のデータファイルか絵のファイルで遊ばれました。",
                    U"The replay cannot be played: the day was played with another data file or sprite sheet."};
        case StartupError::NoKeptDay:
            return {U"まだ記録された日がありません。", U"No day has been kept yet."};
        case StartupError::NoProgramDir:
        // NoProgramDir, and any kind not listed above, gets the program-folder statement.
        default:
            return {U"ゲームを始められません。プログラムのフォルダーが分かりません。",
                    U"The game cannot start: the program's own folder cannot be found."};
    }
}

// What to do, which depends on how the game came to the player.
Said advice(StartupError::Kind kind, System system) {
    // Malformed, NoFont and NoWindow return from an inner switch on the system; the break after
    // each inner switch falls through to the general advice only for a system value outside the
    // enum. The replay kinds and NoKeptDay get the same advice everywhere.
    switch (kind) {
        case StartupError::Malformed:
            switch (system) {
                case System::Windows:
                    return {U"zip ファイルをもう一度すべて展開して、ゲームのファイルを元に戻してください。",
                            U"Unpack the whole zip file again to put the game's files back as they were."};
                case System::Browser:
                    return {U"ページのファイルを元のものに置き直してください。",
                            U"Put the page's own files back beside index.html."};
                case System::Linux:
                    return {U"ゲームを入れ直して、ファイルを元に戻してください。",
                            U"Install the game again to put its files back as they were."};
            }
            break;
        case StartupError::NoFont:
            switch (system) {
                case System::Windows:
                    return {U"zip ファイルをすべて展開してください。フォントは fonts フォルダーに入っています。",
                            U"Unpack the whole zip file: the fonts come in its fonts folder."};
                case System::Browser:
                    return {U"フォント（fonts/gothic.ttf、fonts/mincho.ttf）を index.html と同じ場所に置いてください。",
                            U"The fonts (fonts/gothic.ttf, fonts/mincho.ttf) must lie beside index.html."};
                case System::Linux:
                    return {U"日本語のフォントを入れてください：", U"Install the Japanese fonts:",
                            U"sudo apt install fonts-ipafont-gothic fonts-ipafont-mincho"};
            }
            break;
        case StartupError::NoWindow:
            switch (system) {
                case System::Browser:
                    return {U"ページを読み込み直してください。", U"Reload the page."};
                case System::Windows:
                    return {U"デスクトップから起動してください。", U"Start the game from the desktop."};
                case System::Linux:
                    return {U"デスクトップ（X11 または Wayland）の上で起動してください。",
                            U"Start the game on a desktop (X11 or Wayland)."};
            }
            break;
        case StartupError::ReplayUnreadable:
            return {U"ファイルの名前と場所を確かめてください。", U"Check the file's name and the folder it lies in."};
        case StartupError::ReplayMalformed:
            return {U".mgday ファイルを、元のところからもう一度コピーしてください。",
                    U"Copy the .mgday file again from where it came."};
        case StartupError::ReplayOtherFiles:
            return {U"その日を遊んだときと同じデータファイルと絵のファイルを、ゲームのそばに置いてください。",
                    U"Put the data file and sprite sheets the day was played with beside the game."};
        case StartupError::NoKeptDay:
            return {U"お店を開いて一日を終えると、その日が記録されます。",
                    U"Every day played to its end is kept: open the shop and play a day."};
        // Missing, Unreadable and NoProgramDir reach the file-placement advice below.
        default:  // a file missing or unreadable, or no folder to find them in
            break;
    }
    // The general advice says where the game's files must lie, which differs by how each system
    // receives them; default also covers Linux.
    switch (system) {
        case System::Windows:
            return {U"zip ファイルをすべてフォルダーに展開してから、そのフォルダーの moguriko.exe を起動してください。"
                    U"zip の中から起動すると、exe しかありません。",
                    U"Unpack the whole zip file into a folder and start moguriko.exe there: "
                    U"started from inside the zip, only the exe is there."};
        case System::Browser:
            return {U"ページのファイル（mg-im.dat、mg-human.bmp、mg-syokuzai.bmp、fonts フォルダー）を "
                    U"index.html と同じ場所に置いてください。",
                    U"The page's files (mg-im.dat, mg-human.bmp, mg-syokuzai.bmp and the fonts folder) "
                    U"must lie beside index.html."};
        case System::Linux:
        default:
            return {U"ゲームのファイル（mg-im.dat、mg-human.bmp、mg-syokuzai.bmp）を、プログラムと同じフォルダーに"
                    U"そろえてください。",
                    U"Keep the game's files (mg-im.dat, mg-human.bmp, mg-syokuzai.bmp) together in the program's "
                    U"folder."};
    }
}

}  // namespace

FailureNotice failure_notice(const StartupError& e, System system) {
    FailureNotice n;
    // Set before the early return, so the standard-error line always carries e.what(), the wrong
    // data file included.
    n.log_line = std::string("moguriko: ") + e.what();
    // Only the text and caption are replaced here; critical keeps its default true, so this box
    // still shows the error icon.
    if (e.kind == StartupError::WrongDataFile) {
        n.text = kWrongDataText;
        n.caption = kWrongDataCaption;
        return n;
    }
    const Said what = problem(e.kind), todo = advice(e.kind, system);
    // No kept day is no fault: a plain box named for what was asked, the desktop entry's
    // action to watch the best day.
    n.critical = e.kind != StartupError::NoKeptDay;
    // The caption follows critical, so only NoKeptDay gets the plain best-day caption.
    n.caption = n.critical ? U"エラー / Error" : U"いちばん良かった日 / The Best Day";
    // For example, NoFont on Linux with no file named gives: the two statement lines, a blank
    // line, the two install lines, the apt command, a blank line, then the details.
    n.text = std::u32string(what.ja) + U"\n" + what.en + U"\n\n";
    // Skipped when the error names no file, so no blank pair is left behind.
    if (!e.file.empty()) n.text += u32(e.file) + U"\n\n";
    n.text += std::u32string(todo.ja) + U"\n" + todo.en + U"\n";
    // Only advice that sets a third line, here NoFont on Linux, adds this line.
    if (todo.then != nullptr) n.text += std::u32string(todo.then) + U"\n";
    // The details come last, converted with u32, so the player-facing lines lead and the technical
    // message trails.
    n.text += U"\n詳細 / Details:\n" + u32(e.what());
    return n;
}

}  // namespace mg
