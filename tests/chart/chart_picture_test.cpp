/*
 * Follows the chart picture from its generator to the screen. The generator rasterises three
 * layers and encodes each as a list of 16-bit words, in which a value from 1000 up selects a row
 * and a smaller one toggles a column of that row. The first tests compare words, rasters and file
 * bytes with each other; the next draw the layers by XOR and feed the drawing code words that are
 * out of range. The last group writes small files into a temporary directory and checks how much
 * of each the loader accepts and where it looks for them.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "chart/chart.h"
#include "chart_picture_lib.h"
#include "support/chart_fixture.h"
#include "support/child_process.h"
#include "support/temp_dir.h"

namespace kalvero {
namespace {

namespace cp = chart_picture;
using testing::Harness;
using testing::snapshot;

// The chart centre (Γ = 0) in screen pixels.
constexpr Point kScreenCentre{kChartCentre.x + kViewportOrigin.x,
                              kChartCentre.y + kViewportOrigin.y};

// How often each screen pixel is toggled when the words are walked as the chart does.
std::vector<int> toggle_counts(const std::vector<std::int16_t>& words) {
    // Counting the toggles, not flipping a bit, keeps a pixel hit twice visible as 2, where XOR
    // drawing would show it as untouched. A marker w selects row w - 999, so 1009 is row 10.
    // Negative words and columns from 640 to 999 are passed over, and so are all columns while the
    // row is below the screen.
    std::vector<int> counts(static_cast<std::size_t>(cp::kScreenWidth) * cp::kScreenHeight, 0);
    int row = 0;
    for (std::int16_t w : words) {
        if (w >= 1000)
            row = w - 999;
        else if (w >= 0 && w < cp::kScreenWidth && row < cp::kScreenHeight)
            ++counts[static_cast<std::size_t>(row) * cp::kScreenWidth + w];
    }
    return counts;
}

TEST(ChartPictureGenerator, EveryLayerFillsItsWordCountAndTogglesEachPixelOnce) {
    for (int k = 0; k < 3; ++k) {
        const cp::Raster raster = cp::rasterise_layer(static_cast<cp::Layer>(k));
        const int budget = layer_word_count(static_cast<std::size_t>(k));
        // The budget is the fixed word count of the layer. The raster may need fewer words, yet
        // the encoded layer must have exactly that many, so whatever fills the rest must not
        // toggle a pixel a second time. The counts below would show it.
        EXPECT_LE(cp::encoded_length(raster), budget) << "layer " << k;
        const auto words = cp::encode_layer(raster, budget);
        ASSERT_TRUE(words.has_value()) << "layer " << k;
        ASSERT_EQ(static_cast<int>(words->size()), budget);
        EXPECT_GE((*words)[0], 1000) << "a layer starts with a row marker";

        const std::vector<int> counts = toggle_counts(*words);
        int drawn = 0;
        for (int y = 0; y < cp::kScreenHeight; ++y)
            for (int x = 0; x < cp::kScreenWidth; ++x) {
                const int n = counts[static_cast<std::size_t>(y) * cp::kScreenWidth + x];
                ASSERT_LE(n, 1) << "layer " << k << " pixel " << x << "," << y;
                // Exactly the raster's pixels are toggled: none is missing and none is added.
                ASSERT_EQ(n == 1, raster.get(x, y)) << "layer " << k << " pixel " << x << "," << y;
                if (n == 0) continue;
                ++drawn;
                // Screen pixels of the chart circle's bounding box, and within about a pixel
                // of the circle itself.
                ASSERT_TRUE(kCursorBox.translated(kViewportOrigin).contains(x, y)) << x << "," << y;
                // Screen pixels are turned back into Γ by taking the distance from the centre over
                // the radius of each axis. The sign is swapped for the imaginary part because rows
                // grow downwards.
                const double re = (x - kScreenCentre.x) / double{kChartRadiusX};
                const double im = (kScreenCentre.y - y) / double{kChartRadiusY};
                // One pixel row is 1/172 of the vertical radius, so rounding a point of the circle
                // to a pixel may give a magnitude up to about 1.0058.
                ASSERT_LE(std::hypot(re, im), 1.0 + 1.0 / kChartRadiusY) << x << "," << y;
            }
        // An empty raster would pass the comparisons above, so a minimum amount of drawing is
        // required too.
        EXPECT_GT(drawn, 3000) << "layer " << k;
    }
}

TEST(ChartPictureGenerator, GridsRunThroughTheirDefiningPoints) {
    // The mirrored coordinates used below can leave the raster: column 639 maps to 470 - 639 =
    // -169 and row 349 to 348 - 349 = -1. Reading such a position has to be allowed and has to
    // count as not drawn wherever the other grid is blank.
    const cp::Raster z = cp::rasterise_layer(cp::Layer::impedance);
    const cp::Raster y = cp::rasterise_layer(cp::Layer::admittance);
    const cp::Raster r = cp::rasterise_layer(cp::Layer::reflection);
    // The admittance grid is the impedance grid turned about the centre (Γ to -Γ).
    for (int sy = 0; sy < cp::kScreenHeight; ++sy)
        for (int sx = 0; sx < cp::kScreenWidth; ++sx)
            ASSERT_EQ(z.get(sx, sy), y.get(2 * kScreenCentre.x - sx, 2 * kScreenCentre.y - sy))
                << sx << "," << sy;
    // Screen (235, 174) is Γ = 0: on the r = 1 circle and the real axis; (3, 174) is Γ = -1.
    EXPECT_TRUE(z.get(235, 174));
    EXPECT_TRUE(z.get(3, 174));
    // Column 467 is 235 + 232, which is Γ = +1, the right end of the real axis that the loop then
    // walks pixel by pixel.
    EXPECT_TRUE(z.get(467, 174));
    for (int sx = 3; sx <= 467; ++sx) EXPECT_TRUE(z.get(sx, 174)) << sx;
    // r = 1 crosses the real axis at Γ = 0 and Γ = 1 only; r = 0.2 at Γ = -2/3 (x = 80.3).
    EXPECT_TRUE(z.get(80, 173) || z.get(80, 175) || z.get(81, 173) || z.get(79, 173));
    // x = +1 meets the outer circle at Γ = j: screen (235, 2).
    EXPECT_TRUE(z.get(235, 2));
    // The SWR 2 circle (|Γ| = 1/3) crosses the real axis near x = 312 and the vertical ray.
    EXPECT_TRUE(r.get(312, 174));
    // The circle meets the vertical ray at row 174 - 172/3 = 116.67, so 117 is the nearest row and
    // one neighbour on either side is accepted.
    EXPECT_TRUE(r.get(235, 117) || r.get(235, 116) || r.get(235, 118));
    for (int sy = 2; sy <= 346; ++sy) EXPECT_TRUE(r.get(235, sy)) << sy;
}

TEST(ChartPictureGenerator, FileHasTheMemoryImageHeaderAndTheLayersAtTheirOffsets) {
    const auto file = cp::make_picture_file();
    ASSERT_TRUE(file.has_value());
    // Seven header bytes come before three layers of 10701 two-byte words, 64206 data bytes, which
    // makes 64213 bytes in all.
    ASSERT_EQ(file->size(), 7u + 3u * 10701u * 2u);
    EXPECT_EQ((*file)[0], 0xFD);
    // Bytes 5 and 6 hold the data length, low byte first, without the header.
    EXPECT_EQ((*file)[5] | ((*file)[6] << 8), 64206);
    for (int k = 0; k < 3; ++k) {
        const auto words =
            cp::encode_layer(cp::rasterise_layer(static_cast<cp::Layer>(k)), layer_word_count(k));
        ASSERT_TRUE(words.has_value());
        for (int i = 0; i < kPictureLayerWords; ++i) {
            // Each layer has a slot of the same size whatever its own length, so its offset
            // depends on k alone. With 10701 words a slot, layer 1 starts at byte 7 + 21402 =
            // 21409.
            const std::size_t at = 7 + 2 * (static_cast<std::size_t>(k) * kPictureLayerWords + i);
            const auto w = static_cast<std::int16_t>((*file)[at] | ((*file)[at + 1] << 8));
            // The part of the slot past the layer's own word count must be zero.
            ASSERT_EQ(w, i < layer_word_count(k) ? (*words)[static_cast<std::size_t>(i)] : 0)
                << "layer " << k << " word " << i;
        }
    }
}

TEST(ChartPictureGenerator, BuiltPictureIsTheGeneratorsOutput) {
    std::ifstream in(KALVERO_DATA_DIR "/kvz.pic", std::ios::binary);
    ASSERT_TRUE(in) << "the build puts kvz.pic into " KALVERO_DATA_DIR;
    const std::vector<std::uint8_t> built{std::istreambuf_iterator<char>(in), {}};
    // The comparison covers every byte, so a data file left over from another state of the
    // generator fails here. If the generator yields nothing, value() throws and the test fails as
    // well.
    EXPECT_EQ(built, cp::make_picture_file().value());
}

TEST(ChartPicture, BuiltLayersDrawOnlyTheirBitAndTwiceRestore) {
    Harness h;
    State& s = h.state;
    reset_chart_screen(s);
    ASSERT_TRUE(load_chart_picture_file(s.chart.picture, KALVERO_DATA_DIR "/kvz.pic"));
    const auto empty = snapshot(s.screen);
    for (int k = 0; k < 3; ++k) {
        draw_picture_layer(s, k);
        const auto once = snapshot(s.screen);
        int changed = 0;
        for (std::size_t i = 0; i < once.size(); ++i) {
            // Layer k owns bit k of the pixel value, so the XOR of the two snapshots may only be 0
            // or 1, 2 and 4 for the three layers. Because the bits are separate, one layer can be
            // switched without disturbing another.
            ASSERT_EQ(once[i] ^ empty[i], once[i] == empty[i] ? 0 : 1 << k);
            changed += once[i] != empty[i];
        }
        EXPECT_GT(changed, 3000) << "layer " << k;
        draw_picture_layer(s, k);
        EXPECT_EQ(snapshot(s.screen), empty) << "layer " << k;
    }
}

TEST(ChartPicture, OutOfRangeWordsAreSkipped) {
    Harness h;
    State& s = h.state;
    ChartPicture& pic = s.chart.picture;
    // Traced through: 5 toggles column 5 of row 0; 1009 selects row 10 for 7 and 8; -3, 700 and
    // 640 are no columns; 32767 selects row 31768, so the 3 after it is lost; -32768 is skipped;
    // 1010 selects row 11 for 4 and 639.
    const std::int16_t layer1[] = {5, 1009, 7, 8, -3, 700, 640, 32767, 3, -32768, 1010, 4, 639};
    std::copy(std::begin(layer1), std::end(layer1), pic.words.begin() + kPictureLayerWords);
    pic.words[kPictureLayerWords + 13] = 9;     // past the layer's length: not drawn
    pic.words[2 * kPictureLayerWords] = 32767;  // layer 2 moves off the screen at once
    // A length is the index of the last word drawn, not a count: with 12, word 12 (the 639) is
    // still drawn and word 13 (the 9) is not. This is why -1 stands for an empty layer.
    pic.layer_lengths = {-1, 12, 20000};

    draw_picture_layer(s, 0);  // a negative length draws nothing
    draw_picture_layer(s, 2);  // a length past the layer's end stops at its last word
    // There are layers 0 to 2 only; an index on either side of them must be ignored and not used
    // to address the words.
    draw_picture_layer(s, 3);
    draw_picture_layer(s, -1);
    EXPECT_EQ(snapshot(s.screen), snapshot(Screen{}));

    draw_picture_layer(s, 1);
    std::vector<Point> lit;
    for (int y = 0; y < Screen::kHeight; ++y)
        for (int x = 0; x < Screen::kWidth; ++x)
            if (s.screen.pixel(x, y) != 0) {
                // Colour 2 is the bit of layer 1.
                EXPECT_EQ(s.screen.pixel(x, y), 2);
                lit.push_back({x, y});
            }
    // Before the first row marker words address screen row 0; marker 1009 is screen row 10.
    EXPECT_EQ(lit, (std::vector<Point>{{5, 0}, {7, 10}, {8, 10}, {4, 11}, {639, 11}}));
}

class PictureFiles : public ::testing::Test {
  protected:
    // A file with the given header fields and `words` data words 1, 2, 3, ...
    std::filesystem::path write(const std::string& name, std::uint8_t signature, int declared_bytes,
                                int words, bool odd_byte = false) {
        const auto path = dir_.path() / name;
        // The stream is closed when the function returns, so the file is complete before a loader
        // given the returned path opens it.
        std::ofstream out(path, std::ios::binary);
        // The layout is the signature, four zero bytes, and the declared data length with the low
        // byte first. It need not agree with the number of words that follow.
        const char header[] = {static_cast<char>(signature),
                               0,
                               0,
                               0,
                               0,
                               static_cast<char>(declared_bytes & 0xFF),
                               static_cast<char>((declared_bytes >> 8) & 0xFF)};
        out.write(header, sizeof header);
        for (int i = 1; i <= words; ++i) {
            const auto u = static_cast<std::uint16_t>(i);
            out.put(static_cast<char>(u & 0xFF));
            out.put(static_cast<char>(u >> 8));
        }
        if (odd_byte) out.put(0x55);
        return path;
    }

    static ChartPicture prefilled() {
        ChartPicture p;
        // The filler -7 marks words the loader did not touch. It cannot be mistaken for file data,
        // since the tests write at most 40000 words and -7 would need the value 65529.
        p.words.fill(-7);
        return p;
    }

    testing::TempDir dir_;
};

TEST_F(PictureFiles, ShortFileFillsOnlyTheWordsItReaches) {
    ChartPicture p = prefilled();
    // The header promises 64206 bytes but only 11 follow, so the end of the file decides.
    ASSERT_TRUE(load_chart_picture_file(p, write("short.pic", 0xFD, 64206, 5, true)));
    for (int i = 0; i < 5; ++i) EXPECT_EQ(p.words[i], i + 1);
    EXPECT_EQ(p.words[5], -7) << "a lone trailing byte makes no word";
    EXPECT_EQ(p.words[3 * kPictureLayerWords - 1], -7);
}

TEST_F(PictureFiles, DeclaredLengthLimitsTheRead) {
    ChartPicture p = prefilled();
    // Eight declared bytes are four words, so the fifth keeps its filler although the file goes
    // on.
    ASSERT_TRUE(load_chart_picture_file(p, write("declared.pic", 0xFD, 8, 100)));
    EXPECT_EQ(p.words[3], 4);
    EXPECT_EQ(p.words[4], -7);
}

TEST_F(PictureFiles, LongFileFillsTheBufferAndTheRestIsIgnored) {
    ChartPicture p = prefilled();
    // The 65535 declared bytes and the 80000 bytes present both exceed the buffer, so its size is
    // the limit here.
    ASSERT_TRUE(load_chart_picture_file(p, write("long.pic", 0xFD, 0xFFFF, 40000)));
    EXPECT_EQ(p.words[0], 1);
    EXPECT_EQ(p.words[3 * kPictureLayerWords - 1], 3 * kPictureLayerWords);
}

TEST_F(PictureFiles, ForeignOrTruncatedHeaderLoadsNothing) {
    ChartPicture p = prefilled();
    // The return value says whether there was a file to read, not whether it was usable: a wrong
    // signature or a stub gives true with the words untouched, a missing file gives false.
    EXPECT_TRUE(load_chart_picture_file(p, write("foreign.pic", 0xFE, 64206, 100)));
    EXPECT_EQ(p.words, prefilled().words);

    const auto stub = dir_.path() / "stub.pic";
    // The count 3 is needed because the literal contains zero bytes. The temporary stream closes
    // at the end of the statement, before the loader opens the stub.
    std::ofstream(stub, std::ios::binary).write("\xFD\x00\x00", 3);
    EXPECT_TRUE(load_chart_picture_file(p, stub));
    EXPECT_EQ(p.words, prefilled().words);

    EXPECT_FALSE(load_chart_picture_file(p, dir_.path() / "missing.pic"));
    EXPECT_EQ(p.words, prefilled().words);
}

// A named pipe or a directory is not a picture file: passed over at once, as a missing file is.
TEST_F(PictureFiles, WhatIsNotARegularFileIsPassedOver) {
    // Opening a pipe for reading waits until a writer comes. The load therefore runs in a child
    // process, so that a loader which opens the pipe hangs there and not in the test program.
    ASSERT_EQ(::mkfifo((dir_.path() / "pipe.pic").c_str(), 0644), 0);
    std::filesystem::create_directory(dir_.path() / "directory.pic");
    for (const char* name : {"pipe.pic", "directory.pic"}) {
        SCOPED_TRACE(name);
        const std::filesystem::path path = dir_.path() / name;
        const testing::ChildOutcome outcome = testing::run_in_child(
            [&] {
                ChartPicture p = prefilled();
                // The child reports 0 only if the load was refused and the words were left alone.
                return !load_chart_picture_file(p, path) && p.words == prefilled().words ? 0 : 1;
            },
            5);
        EXPECT_TRUE(outcome.passed()) << outcome.text();
    }
}

TEST_F(PictureFiles, CurrentDirectoryComesFirstThenTheInstalledData) {
    // Six declared bytes are three words, so word 2 holds 3 and word 3 keeps its initial 0, which
    // tells this file from the full picture.
    write("kvz.pic", 0xFD, 6, 3);
    {
        Harness h;
        testing::CurrentDirectory in(dir_.path());
        load_chart_picture(h.state);
        EXPECT_EQ(h.state.chart.picture.words[2], 3);
        EXPECT_EQ(h.state.chart.picture.words[3], 0);
    }
    // With the local file gone, the same directory offers no picture and the second load has to
    // find the installed one.
    std::filesystem::remove(dir_.path() / "kvz.pic");
    {
        // The test program sits in the build directory, beside data/kvz.pic.
        Harness h;
        testing::CurrentDirectory in(dir_.path());
        load_chart_picture(h.state);
        ChartPicture built;
        ASSERT_TRUE(load_chart_picture_file(built, KALVERO_DATA_DIR "/kvz.pic"));
        EXPECT_EQ(h.state.chart.picture.words, built.words);
    }
}

}  // namespace
}  // namespace kalvero
