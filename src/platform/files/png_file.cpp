#include "platform/files/png_file.h"

#include <png.h>

#include <cstring>
#include <string_view>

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

std::string png_file_bytes(const RgbImage& image, std::string& error) {
    if (image.width <= 0 || image.height <= 0 ||
        image.rgb.size() != static_cast<std::size_t>(image.width) * image.height * 3) {
        error = "the image has no pixels";
        return {};
    }
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(image.width);
    png.height = static_cast<png_uint_32>(image.height);
    png.format = PNG_FORMAT_RGB;
    // The first call measures, the second writes.
    png_alloc_size_t size = 0;
    std::string bytes;
    if (png_image_write_to_memory(&png, nullptr, &size, 0, image.rgb.data(), 0, nullptr)) {
        bytes.resize(size);
        if (png_image_write_to_memory(&png, bytes.data(), &size, 0, image.rgb.data(), 0, nullptr)) {
            bytes.resize(size);
            return bytes;
        }
    }
    error = png.message;
    png_image_free(&png);
    return {};
}

}  // namespace kalvero
