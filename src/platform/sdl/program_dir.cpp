/*
 * Finds the running program's directory through SDL, with trailing separators cut away but a lone
 * root kept.
 */
#include <SDL.h>

#include "platform/sdl/native.h"

namespace mg {

bool program_dir(std::string& dir) {
    char* base = SDL_GetBasePath();
    if (base == nullptr) return false;
    dir = base;
    SDL_free(base);
    while (dir.size() > 1 && (dir.back() == '/' || dir.back() == '\\')) dir.pop_back();
    return true;
}

}  // namespace mg
