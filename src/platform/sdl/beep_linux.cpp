#include "platform/sdl/beep.h"

#if defined(MG_HAVE_ALSA)
#include <alsa/asoundlib.h>
#endif

#include <algorithm>
#include <chrono>
#include <cmath>
#include <numbers>

namespace mg {

namespace {

constexpr int kRate = kBeepRate;
constexpr double kPitch = 880.0;   // Hz
constexpr int kLengthMs = 120;
constexpr int kFadeMs = 8;         // in and out, so that the tone starts and stops without a click
constexpr double kVolume = 0.25;
constexpr int kQuietMs = 1000;     // the device closes when no beep has come for this long after one

#if defined(MG_HAVE_ALSA)
// ALSA says every problem on the standard error, eight lines or more each time a device is
// looked for where there is none; SDL's own error says what went wrong, once.
void alsa_quiet(const char*, int, const char*, int, const char*, ...) {}
#endif

// Starts SDL audio and opens the default output device; returns 0, with SDL audio stopped
// again, when either fails (SDL_GetError says why).
SDL_AudioDeviceID open_device() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return 0;
    SDL_AudioSpec want{};
    want.freq = kBeepRate;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = 512;
    const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
    if (device == 0) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return device;
}

void close_device(SDL_AudioDeviceID device) {
    SDL_CloseAudioDevice(device);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// The player: waits for a beep, plays it on the device (opening it first if it is
// closed), and closes the device and stops SDL audio after a quiet second.
void play(Beeper& b) {
    // SDL keeps per-thread data (its error text) for any thread that calls it, and frees it
    // by itself only for threads it started.
    struct ThreadData {
        ~ThreadData() { SDL_TLSCleanup(); }
    } thread_data;
    SDL_AudioDeviceID device = 0;
    bool told = false;  // that there is no sound
    std::unique_lock lock(b.m);
    const auto asked = [&] { return b.quit || b.asked != b.played; };
    for (;;) {
        if (device == 0) {
            b.cv.wait(lock, asked);
        } else if (!b.cv.wait_for(lock, std::chrono::milliseconds(kLengthMs + kQuietMs), asked)) {
            lock.unlock();
            close_device(device);
            device = 0;
            lock.lock();
            continue;
        }
        if (b.quit) return;
        const uint32_t asked_now = b.asked;
        lock.unlock();
        // Failing to open a device is no error: the beep is lost, and the next one tries
        // again (a headset may have been plugged in meanwhile).
        if (device == 0) device = open_device();
        if (device != 0) {
            SDL_ClearQueuedAudio(device);
            SDL_QueueAudio(device, b.tone.data(), Uint32(b.tone.size() * sizeof(int16_t)));
            SDL_PauseAudioDevice(device, 0);
        } else if (!told) {
            told = true;
            if (b.say) b.say(std::string("no sound (") + SDL_GetError() + "): the beeps are silent");
        }
        lock.lock();
        b.played = asked_now;
    }
}

}  // namespace

std::vector<int16_t> beep_tone() {
    const int n = kRate * kLengthMs / 1000;
    const int fade = kRate * kFadeMs / 1000;
    std::vector<int16_t> tone(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        const double envelope = std::min({1.0, double(i) / fade, double(n - 1 - i) / fade});
        tone[size_t(i)] = int16_t(std::lround(32767 * kVolume * envelope *
                                              std::sin(2 * std::numbers::pi * kPitch * i / kRate)));
    }
    return tone;
}

void Beeper::open() {
#if defined(MG_HAVE_ALSA)
    snd_lib_error_set_handler(alsa_quiet);
#endif
    tone = beep_tone();
    player = std::thread(play, std::ref(*this));
}

void Beeper::beep() {
    if (!player.joinable()) return;
    {
        const std::lock_guard lock(m);
        ++asked;
    }
    cv.notify_one();
}

void Beeper::close() {
    if (!player.joinable()) return;
    {
        const std::lock_guard lock(m);
        quit = true;
    }
    cv.notify_one();
    // The player may be closing the device, which with a sound server drains for up to a
    // second or two; the program ends without waiting for it.
    player.detach();
}

}  // namespace mg
