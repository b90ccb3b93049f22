#include "platform/sdl/sdl_sound.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace kalvero {
namespace {

constexpr int kBeepHz = 800;
constexpr int kBeepMs = 150;
constexpr int kBeepSampleRate = 44100;
constexpr double kBeepAmplitude = 0.2;
// The device is opened for a beep and closed once it has been quiet this long.
constexpr std::int64_t kIdleCloseMs = 2000;

}  // namespace

SdlSound::~SdlSound() {
    if (device_ != 0) SDL_CloseAudioDevice(device_);
    if (output_ == Output::ready) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlSound::open_device() {
    if (output_ == Output::untried) {
        // No sound is no error: beeps are then silent. A sound driver that knows of no output
        // device is not asked to open one: the sound library would complain on the terminal
        // at every try (a machine without a sound card).
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            output_ = Output::none;
            return false;
        }
        output_ = Output::ready;
        if (SDL_GetNumAudioDevices(0) == 0) {  // -1: the driver cannot tell, so try
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            output_ = Output::none;
            return false;
        }
    }
    if (output_ == Output::none) return false;
    SDL_AudioSpec want{};
    want.freq = kBeepSampleRate;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = 1024;
    SDL_AudioSpec have{};
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device_ == 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        output_ = Output::none;  // no device: every later beep stays silent too
        return false;
    }
    rate_ = have.freq;
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

void SdlSound::beep(std::int64_t now_ms) {
    if (device_ == 0 && !open_device()) return;
    // Beeps in quick succession queue up, but never more than a second of them.
    const Uint32 bytes_per_second = static_cast<Uint32>(rate_) * sizeof(Sint16);
    if (SDL_GetQueuedAudioSize(device_) > bytes_per_second) return;
    const int samples = rate_ * kBeepMs / 1000;
    const int ramp = std::max(1, rate_ / 500);  // 2 ms in and out, against clicks
    std::vector<Sint16> tone(static_cast<std::size_t>(samples));
    for (int i = 0; i < samples; ++i) {
        const double phase = std::fmod(static_cast<double>(i) * kBeepHz / rate_, 1.0);
        const double envelope = std::min(
            {1.0, static_cast<double>(i) / ramp, static_cast<double>(samples - 1 - i) / ramp});
        const double v = (phase < 0.5 ? 1.0 : -1.0) * envelope * kBeepAmplitude;
        tone[static_cast<std::size_t>(i)] = static_cast<Sint16>(std::lround(v * 32767.0));
    }
    SDL_QueueAudio(device_, tone.data(), static_cast<Uint32>(tone.size() * sizeof(Sint16)));
    quiet_from_ms_ = now_ms + kBeepMs;
}

void SdlSound::close_when_quiet(std::int64_t now_ms) {
    if (device_ == 0 || SDL_GetQueuedAudioSize(device_) > 0) return;
    if (now_ms - quiet_from_ms_ < kIdleCloseMs) return;
    SDL_CloseAudioDevice(device_);
    device_ = 0;
}

}  // namespace kalvero
