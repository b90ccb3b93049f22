/*
 * Encodes an RgbImage in memory with libpng's simplified write API and returns the PNG bytes, or
 * an empty string with the reason in `error`.
 */
#include "platform/files/png_file.h"

#include <png.h>

#include <cstring>
#include <string_view>

namespace kalvero {

std::string png_file_bytes(const RgbImage& image, std::string& error) {
    if (!image.has_pixels()) {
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
    // The row stride of 0 tells libpng that the rows are packed without gaps, as has_pixels has
    // checked by size.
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
