#pragma once

// Reading a PNG back, for comparing what the program wrote with a golden picture; the program
// itself only writes them.
#include <png.h>

#include <cstring>
#include <string>

#include "platform/files/png_file.h"

namespace kalvero::testing {

struct PngReadResult {
    RgbImage image;
    std::string error;  // empty on success
    [[nodiscard]] bool ok() const { return error.empty(); }
};

// Any PNG, decoded to 8-bit RGB (alpha dropped, grey expanded).
inline PngReadResult read_png_rgb(const std::string& path) {
    PngReadResult result;
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.c_str())) {
        result.error = "cannot read " + path + ": " + png.message;
        png_image_free(&png);
        return result;
    }
    png.format = PNG_FORMAT_RGB;
    result.image.width = static_cast<int>(png.width);
    result.image.height = static_cast<int>(png.height);
    result.image.rgb.resize(PNG_IMAGE_SIZE(png));
    if (!png_image_finish_read(&png, nullptr, result.image.rgb.data(), 0, nullptr)) {
        result.error = "cannot decode " + path + ": " + png.message;
        result.image = {};
    }
    png_image_free(&png);
    return result;
}

}  // namespace kalvero::testing
