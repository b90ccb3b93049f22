#pragma once

#include <SDL.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/graphics/screen.h"
#include "platform/sdl/window_geometry.h"

namespace kalvero {

// The window and how the screen is shown in it: letterboxed at 4:3, scaled to the nearest
// pixel, either drawn into the window's own pixels (only what changed) or through a renderer.
class SdlPresenter {
  public:
    SdlPresenter() = default;
    SdlPresenter(const SdlPresenter&) = delete;
    SdlPresenter& operator=(const SdlPresenter&) = delete;
    ~SdlPresenter();

    // Opens the video subsystem and the window; false, with `error` set, when it cannot.
    [[nodiscard]] bool open(std::string& error);

    // True when the window does not show the screen as it is now.
    [[nodiscard]] bool stale(const Screen& screen) const {
        return window_dirty_ || screen.change_count() != shown_changes_;
    }
    void present(const Screen& screen);

    // The window was exposed, resized, shown or restored: all of it is drawn again.
    void window_changed() { window_dirty_ = true; }
    // The renderer lost its textures; false when no new one can be made.
    [[nodiscard]] bool renderer_reset();

  private:
    bool create_window(int w, int h);
    bool create_texture();
    void present_to_surface(const Screen& screen);
    void present_with_renderer(const Screen& screen);

    bool video_ready_ = false;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    SDL_PixelFormat* texture_format_ = nullptr;
    bool texture_stale_ = true;

    // Drawing into the window's own pixels: what they show, and how the screen maps on them.
    bool use_surface_ = false;
    SDL_Surface* surface_ = nullptr;
    int surface_w_ = -1;
    int surface_h_ = -1;
    WindowRect picture_;
    std::vector<int> source_x_;
    std::vector<int> source_y_;
    std::vector<std::uint8_t> shown_pixels_ =
        std::vector<std::uint8_t>(static_cast<std::size_t>(Screen::kWidth) * Screen::kHeight, 0);
    std::array<std::uint8_t, 16> shown_palette_{};
    bool redraw_all_ = true;

    bool window_dirty_ = true;
    std::uint64_t shown_changes_ = 0;
};

}  // namespace kalvero
