// Message boxes on Windows are the system's own MessageBox, as the game had them: the
// caption in the title bar, the text, one OK button, the error icon and sound for a
// critical message. They take UTF-16 text, so no locale has to be chosen for them.
#include "platform/sdl/dialogs.h"

#include <SDL_syswm.h>
#include <windows.h>

#include <cstdio>
#include <string>

#include "platform/sdl/console.h"

namespace mg {

namespace {

std::wstring to_wide(const std::string& utf8) {
    const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), nullptr, 0);
    std::wstring wide(size_t(n > 0 ? n : 0), L'\0');
    if (n > 0) MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), wide.data(), n);
    return wide;
}

}  // namespace

void ensure_utf8_locale() {}

void message_box(SDL_Window* parent, const std::string& text, const std::string& caption, bool critical) {
    HWND owner = nullptr;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (parent != nullptr && SDL_GetWindowWMInfo(parent, &info) && info.subsystem == SDL_SYSWM_WINDOWS)
        owner = info.info.win.window;
    const UINT flags = MB_OK | MB_SETFOREGROUND | (critical ? MB_ICONERROR : 0u);
    // A box that was shown answers with the button that closed it; one that could not be
    // shown, 0 on Windows and -1 under Wine (with no display, where no window can be made).
    if (MessageBoxW(owner, to_wide(text).c_str(), to_wide(caption).c_str(), flags) <= 0) {
        const DWORD error = GetLastError();
        // Then it is said where the command line's text goes: the console the game was
        // started from, or the file or pipe its output is sent to.
        attach_console();
        std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
        std::fprintf(stderr, "moguriko: (the message box could not be shown: error %lu)\n", error);
    }
}

}  // namespace mg
