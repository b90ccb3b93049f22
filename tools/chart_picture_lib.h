#pragma once

// The chart grids of kvz.pic, computed from the chart's geometry: the unit circle is 232
// pixels across horizontally and 172 vertically around viewport pixel (234, 173), and the
// picture addresses screen pixels, which are viewport pixels plus one.

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace kalvero::chart_picture {

inline constexpr int kScreenWidth = 640;
inline constexpr int kScreenHeight = 350;
inline constexpr int kLayerWords = 10701;                                  // room per layer
inline constexpr std::array<int, 3> kLayerWordCounts{10258, 10239, 6053};  // words drawn
inline constexpr int kRowMarkerBase = 999;  // word 999 + r selects screen row r

// The chart circle's bounding box in screen pixels.
inline constexpr int kBoxX0 = 3, kBoxX1 = 467, kBoxY0 = 2, kBoxY1 = 346;

// A set of screen pixels.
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
// then 3 x 10701 words with layer k at word 10701 k, zero beyond each layer's words.
// nullopt when a layer does not fit its word count.
[[nodiscard]] std::optional<std::vector<std::uint8_t>> make_picture_file();

}  // namespace kalvero::chart_picture
