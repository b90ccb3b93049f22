/*
 * Writes screens as PNG files, reads them back and compares colours, so the palette is tested
 * along with the pixels. The same sample picture then serves to compare the in-memory encoder with
 * the file writer, and to test the golden-image helper on a match, a palette change and a single
 * changed pixel.
 */
#include "platform/files/png_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "support/golden.h"
#include "support/png_reader.h"
#include "support/temp_dir.h"

namespace kalvero {
namespace {

using testing::PngReadResult;
using testing::read_png_rgb;
using testing::TempDir;

// Blocks of 40 by 22 pixels step through the 16 colour indices, starting one further in each row
// of blocks: 0 to 15 in the top row, then 1 to 15 and 0.
void draw_sample(Screen& screen) {
    for (int y = 0; y < Screen::kHeight; ++y)
        for (int x = 0; x < Screen::kWidth; ++x)
            screen.set_pixel(x, y, static_cast<std::uint8_t>((x / 40 + y / 22) % 16));
    screen.put_glyph(1, 1, 'K', 14);
}

TEST(PngFile, ScreenshotRoundTripsThroughThePalette) {
    TempDir dir;
    Screen screen;
    draw_sample(screen);
    screen.set_palette_entry(1, 36);  // index 1 shown as 36 = secondary red + red
    const std::string path = dir.file("shot.png");
    ASSERT_TRUE(write_screenshot_png(screen, path).ok);

    const PngReadResult read = read_png_rgb(path);
    ASSERT_TRUE(read.ok()) << read.error;
    ASSERT_EQ(read.image.width, 640);
    ASSERT_EQ(read.image.height, 350);
    // Steps of 7 and 3 test 50 x 214 pixels, which still reaches each block of the sample.
    for (int y = 0; y < Screen::kHeight; y += 7) {
        for (int x = 0; x < Screen::kWidth; x += 3) {
            const Rgb want = Screen::ega_to_rgb(screen.palette()[screen.pixel(x, y)]);
            const Rgb got = read.image.at(x, y);
            ASSERT_TRUE(got.r == want.r && got.g == want.g && got.b == want.b) << x << "," << y;
        }
    }
    // Index 1 with entry 36: full red, no green or blue.
    const Rgb red = read.image.at(40 * 1, 0);
    EXPECT_EQ(red.r, 255);
    EXPECT_EQ(red.g, 0);
    EXPECT_EQ(red.b, 0);
}

// The bytes for the standard output are the bytes of the file.
TEST(PngFile, TheBytesAreTheFilesBytes) {
    TempDir dir;
    Screen screen;
    draw_sample(screen);
    const std::string path = dir.file("shot.png");
    ASSERT_TRUE(write_screenshot_png(screen, path).ok);
    std::ifstream f(path, std::ios::binary);
    // The extra parentheses keep this from being parsed as a function declaration.
    const std::string file((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    std::string error;
    EXPECT_EQ(png_file_bytes(screen_to_rgb(screen), error), file);
    EXPECT_EQ(error, "");
    // Two empty strings would also compare equal, so the file must have real content.
    EXPECT_GT(file.size(), 100u);

    // A failure gives no bytes and sets error, where the success above left it empty.
    EXPECT_EQ(png_file_bytes(RgbImage{}, error), "");
    EXPECT_NE(error, "");
}

TEST(PngFile, ReadAndWriteReportFailures) {
    TempDir dir;
    const PngReadResult missing = read_png_rgb(dir.file("none.png"));
    EXPECT_FALSE(missing.ok());
    EXPECT_NE(missing.error.find("none.png"), std::string::npos);

    std::ofstream(dir.file("junk.png")) << "not a picture";
    EXPECT_FALSE(read_png_rgb(dir.file("junk.png")).ok());

    Screen screen;
    const OutputResult r = write_screenshot_png(screen, dir.file("no/such/dir/shot.png"));
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find("shot.png"), std::string::npos);
}

TEST(GoldenImage, MatchingScreenPassesAndAChangedPixelWritesTheActualImage) {
    TempDir dir;
    Screen screen;
    draw_sample(screen);
    const std::string golden = dir.file("sample.png");
    ASSERT_TRUE(write_screenshot_png(screen, golden).ok);

    EXPECT_TRUE(testing::matches_golden(screen, golden));
    // Must come before the mismatches below, since a mismatch writes this file.
    EXPECT_FALSE(std::filesystem::exists(dir.file("sample-ACTUAL.png")));

    // Same pixels through a different palette entry is a different picture.
    Screen recoloured;
    draw_sample(recoloured);
    recoloured.set_palette_entry(3, 0);
    EXPECT_FALSE(testing::matches_golden(recoloured, golden));

    // The index here is 100 / 40 + 200 / 22 = 2 + 9 = 11, and 11 xor 5 is 14, another colour.
    screen.xor_pixel(100, 200, 5);
    const auto result = testing::matches_golden(screen, golden);
    EXPECT_FALSE(result);
    EXPECT_NE(std::string(result.message()).find("1 pixels differ, the first at (100, 200)"),
              std::string::npos)
        << result.message();
    const PngReadResult actual = read_png_rgb(dir.file("sample-ACTUAL.png"));
    ASSERT_TRUE(actual.ok()) << actual.error;
    // The recoloured screen differs from this one, so the image has to come from the latest
    // mismatch.
    EXPECT_EQ(actual.image.rgb, screen_to_rgb(screen).rgb);
}

}  // namespace
}  // namespace kalvero
