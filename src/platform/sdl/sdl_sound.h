#pragma once

#include <SDL.h>

#include <cstdint>

namespace kalvero {

// The window's beep. Nothing of the sound system is touched until the first beep sounds;
// a machine with no sound output gives silent beeps and no word on the terminal.
class SdlSound {
  public:
    SdlSound() = default;
    SdlSound(const SdlSound&) = delete;
    SdlSound& operator=(const SdlSound&) = delete;
    ~SdlSound();

    void beep(std::int64_t now_ms);
    // An open device keeps a thread playing silence; it is closed once the beeps are over.
    void close_when_quiet(std::int64_t now_ms);

  private:
    enum class Output { untried, ready, none };
    [[nodiscard]] bool open_device();

    Output output_ = Output::untried;
    SDL_AudioDeviceID device_ = 0;
    int rate_ = 0;
    std::int64_t quiet_from_ms_ = 0;
};

}  // namespace kalvero
