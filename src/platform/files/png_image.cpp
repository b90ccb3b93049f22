// What the PNG writers share: the screen as RGB and the file written through the safe writer.
// The bytes themselves come from png_file_bytes, libpng's in the program and a stored-deflate
// encoder of its own in the browser.
#include <array>
#include <cstdint>

#include "platform/files/png_file.h"
#include "platform/files/replace_file.h"

namespace kalvero {

RgbImage screen_to_rgb(const Screen& screen) {
    RgbImage image{Screen::kWidth, Screen::kHeight, {}};
    image.rgb.resize(static_cast<std::size_t>(image.width) * image.height * 3);
    // The palette is looked up once per index, not once per pixel.
    std::array<Rgb, 16> colours{};
    for (int i = 0; i < 16; ++i) colours[i] = screen.index_rgb(static_cast<std::uint8_t>(i));
    std::size_t out = 0;
    for (std::uint8_t index : screen.pixels()) {
        const Rgb c = colours[index & 15];
        image.rgb[out++] = c.r;
        image.rgb[out++] = c.g;
        image.rgb[out++] = c.b;
    }
    return image;
}

OutputResult write_png_rgb(const RgbImage& image, const std::string& path) {
    // Encoded whole in memory first, so that the file is written as every other output is,
    // and a failed write never removes what was there.
    std::string error;
    const std::string bytes = png_file_bytes(image, error);
    if (bytes.empty()) return OutputResult::failure("cannot write " + path + ": " + error);
    return replace_file(path, bytes);
}

OutputResult write_screenshot_png(const Screen& screen, const std::string& path) {
    return write_png_rgb(screen_to_rgb(screen), path);
}

}  // namespace kalvero
