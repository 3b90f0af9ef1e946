// The beep: a short tone through SDL audio (beep_linux.cpp); without an audio device it stays
// silent. On Windows the system's own beep (beep_windows.cpp).
#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

namespace mg {

// The tone on Linux: mono, signed 16-bit samples at kBeepRate, the same every time, so
// that a test can find each beep in what SDL's "disk" audio driver writes.
constexpr int kBeepRate = 22050;
std::vector<int16_t> beep_tone();

struct Beeper {
    SDL_AudioDeviceID device = 0;
    std::vector<int16_t> tone;
    uint64_t pause_at = UINT64_MAX;  // when the device may be paused again (ms ticks)

    // Opens the default output device; failing to is not an error.
    void open();
    void beep();
    // Pauses the device once the tone has played, so that it costs nothing while quiet.
    void idle(uint64_t now);
    void close();
};

}  // namespace mg
