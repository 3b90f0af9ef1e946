// The beep on Windows is the system's own: MessageBeep plays the sound the user chose for
// it, without waiting for it to end, so there is no device to open or close.
#include <windows.h>

#include "platform/sdl/beep.h"

namespace mg {

void Beeper::open() {}

void Beeper::beep() { MessageBeep(MB_OK); }

void Beeper::close() {}

}  // namespace mg
