// A program started from a terminal has it as its standard output and error already.
#include "platform/sdl/console.h"

namespace mg {

void attach_console() {}

}  // namespace mg
