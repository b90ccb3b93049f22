#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/api/output_result.h"
#include "platform/graphics/screen.h"

namespace kalvero {

// 8-bit RGB pixels, row by row from the top, three bytes per pixel.
struct RgbImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;

    // Some pixels, and three bytes for each: what an encoder can write.
    [[nodiscard]] bool has_pixels() const {
        return width > 0 && height > 0 &&
               rgb.size() == static_cast<std::size_t>(width) * height * 3;
    }
    [[nodiscard]] Rgb at(int x, int y) const {
        const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 3;
        return {rgb[i], rgb[i + 1], rgb[i + 2]};
    }
};

// The screen as the monitor shows it: every index through the current palette.
[[nodiscard]] RgbImage screen_to_rgb(const Screen& screen);

// The image as an RGB PNG, written as replace_file writes: a failed write leaves `path` as it was.
OutputResult write_png_rgb(const RgbImage& image, const std::string& path);
// A 640 x 350 PNG of the screen.
OutputResult write_screenshot_png(const Screen& screen, const std::string& path);

// The bytes of the PNG file write_png_rgb writes; empty, with `error` set, when the image
// cannot be encoded.
[[nodiscard]] std::string png_file_bytes(const RgbImage& image, std::string& error);

}  // namespace kalvero
