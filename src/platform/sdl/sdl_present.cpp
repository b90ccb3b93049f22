/*
 * Draws the screen's colour indices into an SDL window, scaled to a letterboxed picture on black.
 * open settles on one of two paths, which present then follows: pixels written straight into the
 * window's surface, or a texture that a renderer scales. The surface path keeps a copy of the
 * pixels and palette last shown and redraws the area that differs. The renderer path refills its
 * texture when the screen's change count has moved, and draws the whole window each time.
 * window_dirty_, texture_stale_ and redraw_all_ carry the need for a repaint from one call to the
 * next, so open must have succeeded before present is called.
 */
#include "platform/sdl/sdl_present.h"

#include <algorithm>
#include <cstddef>
#include <string_view>

namespace kalvero {
namespace {

// The screen's 16 colour indices as pixel values in `format`, through the current palette.
std::array<Uint32, 16> palette_lookup(const Screen& screen, const SDL_PixelFormat* format) {
    // Built once per drawing pass, so that the pixel loops do a table read instead of a colour
    // conversion.
    std::array<Uint32, 16> lut{};
    for (int i = 0; i < 16; ++i) {
        const Rgb c = screen.index_rgb(static_cast<std::uint8_t>(i));
        lut[static_cast<std::size_t>(i)] = SDL_MapRGB(format, c.r, c.g, c.b);
    }
    return lut;
}

// The video drivers that draw nowhere a person can see.
bool is_invisible_driver(std::string_view driver) {
    return driver == "offscreen" || driver == "dummy";
}

}  // namespace

// Goes from the dependent to the owner: the texture belongs to the renderer, the renderer to the
// window, the window to the video subsystem. Each step is checked because open may have stopped
// halfway. The window's surface is not freed here, since SDL releases it with the window.
SdlPresenter::~SdlPresenter() {
    if (texture_) SDL_DestroyTexture(texture_);
    if (texture_format_) SDL_FreeFormat(texture_format_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    if (video_ready_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool SdlPresenter::open(std::string& error) {
    // The hints come before the subsystem, window and texture are made, because SDL reads them at
    // those moments.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    // The window's pixels are the system's own buffer, not a texture in disguise.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // Closing the window is a question to the program, not a quit.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("cannot open the window: ") + SDL_GetError();
        return false;
    }
    // Set before the later checks, so that the destructor shuts the subsystem down even when open
    // returns false below.
    video_ready_ = true;
    // Without a display SDL falls back to a driver that shows nothing, and the program would
    // wait for keys that cannot come. Such a driver is taken only when asked for by name.
    if (const char* driver = SDL_GetCurrentVideoDriver(); driver && is_invisible_driver(driver)) {
        const char* asked = SDL_getenv("SDL_VIDEODRIVER");
        if (!asked || !*asked) {
            const bool named = SDL_getenv("DISPLAY") || SDL_getenv("WAYLAND_DISPLAY");
            error = std::string("no display to open the window on") +
                    (named ? "" : " (DISPLAY and WAYLAND_DISPLAY are not set)") +
                    "; kalvero --headless runs without one";
            return false;
        }
    }

    // The usable bounds leave out space the desktop reserves, such as a task bar. The full desktop
    // mode is second best, and if both queries fail the size passed on is 0 by 0.
    int desktop_w = 0;
    int desktop_h = 0;
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0) {
        desktop_w = usable.w;
        desktop_h = usable.h;
    } else if (SDL_DisplayMode mode; SDL_GetDesktopDisplayMode(0, &mode) == 0) {
        desktop_w = mode.w;
        desktop_h = mode.h;
    }
    const WindowSize size = start_window_size(desktop_w, desktop_h);
    if (!create_window(size.w, size.h)) {
        error = std::string("cannot open the window: ") + SDL_GetError();
        return false;
    }
    // First choice: draw into the window's own pixels and send only what changed (a
    // blinking cursor is a few hundred pixels, not a whole frame through a GPU or, on a
    // machine without one, through a software GPU). Else the renderer does the scaling.
    if (SDL_Surface* surface = SDL_GetWindowSurface(window_);
        surface && (surface->format->BytesPerPixel == 4 || surface->format->BytesPerPixel == 2)) {
        use_surface_ = true;
        return true;
    }
    // SDL does not allow a renderer on a window whose surface has been requested, so the fallback
    // starts with a fresh window. A surface with 3 bytes per pixel also ends up here, as the
    // drawing loops handle only 4 and 2.
    SDL_DestroyWindow(window_);
    window_ = nullptr;
    if (!create_window(size.w, size.h)) {
        error = std::string("cannot open the window: ") + SDL_GetError();
        return false;
    }
    renderer_ = SDL_CreateRenderer(window_, -1, 0);
    // The first call lets SDL pick a driver; the software renderer is asked for only when that
    // fails.
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    // Must stay the same format as in create_texture, since palette_lookup makes the texture's
    // pixel values with it.
    texture_format_ = SDL_AllocFormat(SDL_PIXELFORMAT_ARGB8888);
    if (!renderer_ || !texture_format_ || !create_texture()) {
        error = std::string("cannot draw in the window: ") + SDL_GetError();
        return false;
    }
    return true;
}

bool SdlPresenter::create_window(int w, int h) {
    window_ = SDL_CreateWindow("KALVERO", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                               SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (window_) SDL_SetWindowMinimumSize(window_, kSmallestWindowSize.w, kSmallestWindowSize.h);
    return window_ != nullptr;
}

bool SdlPresenter::create_texture() {
    if (texture_) SDL_DestroyTexture(texture_);
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                 Screen::kWidth, Screen::kHeight);
    if (!texture_) return false;
    SDL_SetTextureScaleMode(texture_, SDL_ScaleModeNearest);
    // A new texture has undefined contents, so the next present must fill it even if the screen
    // has not changed.
    texture_stale_ = true;
    return true;
}

// The surface path has no renderer and so succeeds at once. False means that the texture could not
// be made again, and SdlPlatform::handle then quits.
bool SdlPresenter::renderer_reset() {
    window_dirty_ = true;
    return !renderer_ || create_texture();
}

void SdlPresenter::present(const Screen& screen) {
    if (use_surface_) {
        present_to_surface(screen);
    } else {
        present_with_renderer(screen);
    }
}

void SdlPresenter::present_to_surface(const Screen& screen) {
    SDL_Surface* surface = SDL_GetWindowSurface(window_);  // a new one after a resize
    if (!surface) return;                                  // tried again at the next frame
    // The scaling maps depend only on the surface's size, so they are kept between frames. A new
    // surface holds none of the earlier picture, hence the full redraw.
    if (surface != surface_ || surface->w != surface_w_ || surface->h != surface_h_) {
        surface_ = surface;
        surface_w_ = surface->w;
        surface_h_ = surface->h;
        picture_ = letterbox(surface_w_, surface_h_);
        source_x_ = nearest_sources(picture_.w, Screen::kWidth);
        source_y_ = nearest_sources(picture_.h, Screen::kHeight);
        redraw_all_ = true;
    }
    // A palette change alters colours while the indices stay equal, so comparing pixels alone
    // would miss it.
    if (window_dirty_ || screen.palette() != shown_palette_) redraw_all_ = true;
    const Rect whole{0, 0, Screen::kWidth - 1, Screen::kHeight - 1};
    const Rect area =
        redraw_all_ ? whole
                    : changed_area(shown_pixels_, screen.pixels(), Screen::kWidth, Screen::kHeight);
    const std::span<const std::uint8_t> now = screen.pixels();
    std::copy(now.begin(), now.end(), shown_pixels_.begin());
    shown_palette_ = screen.palette();
    shown_changes_ = screen.change_count();
    window_dirty_ = false;
    if (area.empty()) return;  // changed and changed back: nothing to show

    // The changed area is in screen pixels; these spans are the picture's columns and rows that
    // show it, counted from the picture's corner.
    const Span cols = destination_span(source_x_, area.x0, area.x1);
    const Span rows = destination_span(source_y_, area.y0, area.y1);
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
    // The black bars need painting only on a full redraw, because a partial one stays inside the
    // picture.
    if (redraw_all_) SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
    const std::array<Uint32, 16> lut = palette_lookup(screen, surface->format);
    if (!cols.empty() && !rows.empty()) {
        const int bpp = surface->format->BytesPerPixel;
        for (int wy = rows.first; wy <= rows.last; ++wy) {
            const std::uint8_t* src =
                now.data() + static_cast<std::size_t>(source_y_[wy]) * Screen::kWidth;
            // The pitch is in bytes and may include padding, so the row is found on a byte pointer
            // before the cast to pixels.
            auto* line = static_cast<std::uint8_t*>(surface->pixels) +
                         static_cast<std::ptrdiff_t>(picture_.y + wy) * surface->pitch;
            if (bpp == 4) {
                auto* dst = reinterpret_cast<Uint32*>(line) + picture_.x;
                for (int wx = cols.first; wx <= cols.last; ++wx) {
                    // The mask keeps the index inside the 16 entries: 17 would read entry 1.
                    dst[wx] = lut[src[source_x_[wx]] & 15];
                }
            } else {
                auto* dst = reinterpret_cast<Uint16*>(line) + picture_.x;
                for (int wx = cols.first; wx <= cols.last; ++wx) {
                    // For a 2-byte format SDL_MapRGB leaves the upper 16 bits zero, so the cast
                    // loses nothing.
                    dst[wx] = static_cast<Uint16>(lut[src[source_x_[wx]] & 15]);
                }
            }
        }
    }
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    if (redraw_all_ || cols.empty() || rows.empty()) {
        SDL_UpdateWindowSurface(window_);
    } else {
        // Spans include both ends, hence the + 1: columns 10 to 13 with picture_.x at 20 give x =
        // 30 and a width of 4.
        const SDL_Rect r{picture_.x + cols.first, picture_.y + rows.first,
                         cols.last - cols.first + 1, rows.last - rows.first + 1};
        SDL_UpdateWindowSurfaceRects(window_, &r, 1);
    }
    // Cleared only once the surface has been drawn, so an earlier return leaves a pending full
    // redraw for the next call.
    redraw_all_ = false;
}

void SdlPresenter::present_with_renderer(const Screen& screen) {
    // An exposed or resized window skips this upload, and the texture already filled is drawn
    // again below.
    if (texture_stale_ || screen.change_count() != shown_changes_) {
        const std::array<Uint32, 16> lut = palette_lookup(screen, texture_format_);
        void* dst = nullptr;
        int pitch = 0;
        if (SDL_LockTexture(texture_, nullptr, &dst, &pitch) == 0) {
            const std::uint8_t* src = screen.pixels().data();
            for (int y = 0; y < Screen::kHeight; ++y) {
                auto* row = reinterpret_cast<Uint32*>(static_cast<std::uint8_t*>(dst) +
                                                      static_cast<std::ptrdiff_t>(y) * pitch);
                // src runs on from row to row because the screen's pixels are packed without
                // padding, while each texture row starts at its own pitch.
                for (int x = 0; x < Screen::kWidth; ++x) row[x] = lut[*src++ & 15];
            }
            SDL_UnlockTexture(texture_);
            texture_stale_ = false;
        }
        shown_changes_ = screen.change_count();
    }
    int out_w = 0;
    int out_h = 0;
    // On a high-DPI display the output can have more pixels than the window's nominal size, which
    // serves only as the fallback.
    if (SDL_GetRendererOutputSize(renderer_, &out_w, &out_h) != 0) {
        SDL_GetWindowSize(window_, &out_w, &out_h);
    }
    const WindowRect r = letterbox(out_w, out_h);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    // SDL does not keep the back buffer's contents after a present, so the bars and the picture
    // are drawn anew each time.
    SDL_RenderClear(renderer_);
    if (r.w > 0 && r.h > 0) {
        const SDL_Rect dst{r.x, r.y, r.w, r.h};
        SDL_RenderCopy(renderer_, texture_, nullptr, &dst);
    }
    SDL_RenderPresent(renderer_);
    window_dirty_ = false;
}

}  // namespace kalvero
