#pragma once

// The chart grids of kvz.pic, computed from the chart's geometry (chart/chart_geometry.h). The
// rasters are in screen pixels, as the picture's columns are.

#include <cstdint>
#include <optional>
#include <vector>

#include "chart/chart_geometry.h"

namespace kalvero::chart_picture {

inline constexpr int kScreenWidth = kScreenRect.width();
inline constexpr int kScreenHeight = kScreenRect.height();

// A set of screen pixels; only those of the chart circle's bounding box can be set.
class Raster {
  public:
    [[nodiscard]] bool get(int x, int y) const;
    void set(int x, int y);
    [[nodiscard]] int count() const;

  private:
    std::vector<std::uint8_t> on_ = std::vector<std::uint8_t>(kScreenWidth * kScreenHeight, 0);
};

enum class Layer { impedance = 0, admittance = 1, reflection = 2 };

// The union of every curve of one layer, each pixel once.
[[nodiscard]] Raster rasterise_layer(Layer layer);

// Words needed for the raster: one row marker per row that holds pixels, one word per pixel.
[[nodiscard]] int encoded_length(const Raster& raster);

// Row by row from the top: the row marker, then the row's columns from the left. Padded to
// exactly `word_count` words with repeats of the last row marker, which toggle nothing.
// nullopt when the raster needs more words than that.
[[nodiscard]] std::optional<std::vector<std::int16_t>> encode_layer(const Raster& raster,
                                                                    int word_count);

// The whole memory-image file: 0xFD, segment, offset, data length (little-endian 16-bit),
// then the three layers of kPictureLayerWords words, each zero beyond the words it draws.
// nullopt when a layer does not fit its word count.
[[nodiscard]] std::optional<std::vector<std::uint8_t>> make_picture_file();

}  // namespace kalvero::chart_picture
