#include "platform/sdl/beep.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace mg {

namespace {

constexpr int kRate = kBeepRate;
constexpr double kPitch = 880.0;   // Hz
constexpr int kLengthMs = 120;
constexpr int kFadeMs = 8;         // in and out, so that the tone starts and stops without a click
constexpr double kVolume = 0.25;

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
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
    SDL_AudioSpec want{};
    want.freq = kBeepRate;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = 512;
    device = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
    if (device == 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    tone = beep_tone();
}

void Beeper::beep() {
    if (device == 0) return;
    SDL_ClearQueuedAudio(device);
    SDL_QueueAudio(device, tone.data(), Uint32(tone.size() * sizeof(int16_t)));
    SDL_PauseAudioDevice(device, 0);
    pause_at = SDL_GetTicks64() + kLengthMs + 100;
}

void Beeper::idle(uint64_t now) {
    if (device == 0 || now < pause_at) return;
    if (SDL_GetQueuedAudioSize(device) == 0) {
        SDL_PauseAudioDevice(device, 1);
        pause_at = UINT64_MAX;
    } else {
        pause_at = now + 50;
    }
}

void Beeper::close() {
    if (device == 0) return;
    SDL_CloseAudioDevice(device);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    device = 0;
}

}  // namespace mg
