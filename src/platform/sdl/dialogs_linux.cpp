#include "platform/sdl/dialogs.h"

#include <langinfo.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace mg {

void ensure_utf8_locale() {
    const char* chosen = std::setlocale(LC_ALL, "");
    const bool utf8 = chosen != nullptr && std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
    if (!utf8) setenv("LC_ALL", "C.UTF-8", 1);
    // The game's own code runs in the C locale; SDL switches to the environment's locale
    // only while it builds a box.
    std::setlocale(LC_ALL, "C");
}

void message_box(SDL_Window* parent, const std::string& text, const std::string& caption, bool critical) {
    const Uint32 flags = critical ? SDL_MESSAGEBOX_ERROR : 0;
    // Over a Wayland window SDL has only zenity for a box; on its own the box may also be
    // drawn through XWayland, as on X11.
    if (SDL_ShowSimpleMessageBox(flags, caption.c_str(), text.c_str(), parent) != 0 &&
        (parent == nullptr || SDL_ShowSimpleMessageBox(flags, caption.c_str(), text.c_str(), nullptr) != 0)) {
        std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
        std::fprintf(stderr, "moguriko: (the message box could not be shown: %s)\n", SDL_GetError());
    }
}

}  // namespace mg
