// Modal message boxes, with the text on stderr where no box can be shown.
#pragma once

#include <SDL.h>

#include <string>

namespace mg {

// SDL draws its boxes on X11 with the core fonts of the current locale, which must be
// UTF-8 for Japanese text. Call before SDL starts: when the user's locale is not UTF-8,
// the boxes are told to use C.UTF-8. Windows' boxes take UTF-16 and need nothing.
void ensure_utf8_locale();

// A modal box with one OK button over `parent` (may be null), marked as an error when
// `critical`. Returns when it is closed. SDL's own box on X11 draws no icon for either
// kind; under SDL's Wayland back-end SDL shows the box through zenity, with the error
// icon when it is marked so (dialogs_linux.cpp). On Windows it is the system's MessageBox, with
// the error icon when critical (dialogs_windows.cpp).
void message_box(SDL_Window* parent, const std::string& text, const std::string& caption, bool critical);

}  // namespace mg
