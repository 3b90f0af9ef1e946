// The console of the program that started the game (cmd, PowerShell), for the command line's
// text: a GUI program has standard handles only where they were handed to it, as a file or a
// pipe it was redirected to.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cstdio>

#include "platform/sdl/console.h"

namespace mg {

namespace {

bool handed_over(DWORD which) {
    const HANDLE h = GetStdHandle(which);
    return h != nullptr && h != INVALID_HANDLE_VALUE && GetFileType(h) != FILE_TYPE_UNKNOWN;
}

}  // namespace

void attach_console() {
    const bool out = handed_over(STD_OUTPUT_HANDLE), err = handed_over(STD_ERROR_HANDLE);
    if ((out && err) || !AttachConsole(ATTACH_PARENT_PROCESS)) return;
    // The verdicts are Japanese, written as UTF-8.
    SetConsoleOutputCP(CP_UTF8);
    if (!out) std::freopen("CONOUT$", "w", stdout);
    if (!err) std::freopen("CONOUT$", "w", stderr);
}

}  // namespace mg
