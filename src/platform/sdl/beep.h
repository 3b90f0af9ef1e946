// The beep: a short tone through SDL audio (beep_linux.cpp); without an audio device it stays
// silent, said once in a line. On Windows the system's own beep (beep_windows.cpp).
#pragma once

#include <SDL.h>

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace mg {

// The tone on Linux: mono, signed 16-bit samples at kBeepRate, the same every time, so
// that a test can find each beep in what SDL's "disk" audio driver writes.
constexpr int kBeepRate = 22050;
std::vector<int16_t> beep_tone();

// An open SDL audio device costs CPU for as long as it is open, paused or not: SDL's audio
// thread keeps handing it silence, about forty times a second, and a sound server keeps
// mixing that silence in. SDL audio itself costs CPU while it is up, device or not: its
// ALSA driver keeps a thread that wakes ten times a second and lists the sound devices
// every five. Opening a device takes milliseconds and closing one, with a sound server, up
// to seconds, while it drains. So the beeper's own thread, the player, starts SDL audio
// and opens the device for a beep, keeps it open while beeps follow one another, and
// closes it and stops SDL audio after a quiet second; the game never waits for the device,
// and between beeps nothing wakes.
//
// Without a sound device (a virtual machine, a server) each beep is lost. The sound
// library's own complaints, which ALSA prints on the standard error at every try, are kept
// quiet; `say` is told once a run that there is no sound, and why.
struct Beeper {
    std::vector<int16_t> tone;
    std::thread player;
    std::mutex m;               // guards `asked`, `played` and `quit`
    std::condition_variable cv;
    uint32_t asked = 0;         // beeps asked for so far
    uint32_t played = 0;        // those the player has dealt with, played or lost
    bool quit = false;
    std::function<void(const std::string& line)> say;  // called on the player's thread

    // Starts the player; where SDL audio or the device cannot start, the beeps are lost.
    void open();
    // Plays the tone from its start (one still playing starts over).
    void beep();
    // Stops the player. The process is ending: a device still open is not drained.
    void close();
};

}  // namespace mg
