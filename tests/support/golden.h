#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/files/png_file.h"
#include "platform/graphics/screen.h"
#include "support/png_reader.h"

namespace kalvero::testing {

// NAME.png -> NAME-ACTUAL.png, beside it.
inline std::string actual_path_for(const std::string& golden_path) {
    std::filesystem::path p(golden_path);
    const std::string stem = p.stem().string();
    return (p.parent_path() / (stem + "-ACTUAL.png")).string();
}

// The screen, through its palette, against a reference PNG, compared as decoded pixels.
// On a mismatch (or a missing reference) the screen is written as NAME-ACTUAL.png beside
// the reference so that a person can look at both. With KALVERO_UPDATE_GOLDEN=1 in the
// environment the reference itself is (re)written instead.
inline ::testing::AssertionResult matches_golden(const Screen& screen,
                                                 const std::string& golden_path) {
    const RgbImage actual = screen_to_rgb(screen);
    if (const char* update = std::getenv("KALVERO_UPDATE_GOLDEN");
        update && std::string(update) == "1") {
        if (auto r = write_png_rgb(actual, golden_path); !r)
            return ::testing::AssertionFailure() << r.error;
        return ::testing::AssertionSuccess() << "rewrote " << golden_path;
    }
    const PngReadResult golden = read_png_rgb(golden_path);
    std::string difference;
    if (!golden.ok()) {
        difference = golden.error;
    } else if (golden.image.width != actual.width || golden.image.height != actual.height) {
        difference = "size " + std::to_string(actual.width) + " x " +
                     std::to_string(actual.height) + ", reference " +
                     std::to_string(golden.image.width) + " x " +
                     std::to_string(golden.image.height);
    } else if (golden.image.rgb != actual.rgb) {
        long differing = 0;
        int first_x = -1, first_y = -1;
        for (int y = 0; y < actual.height; ++y) {
            for (int x = 0; x < actual.width; ++x) {
                const Rgb a = actual.at(x, y), g = golden.image.at(x, y);
                if (a.r == g.r && a.g == g.g && a.b == g.b) continue;
                if (differing++ == 0) first_x = x, first_y = y;
            }
        }
        difference = std::to_string(differing) + " pixels differ, the first at (" +
                     std::to_string(first_x) + ", " + std::to_string(first_y) + ")";
    }
    if (difference.empty()) return ::testing::AssertionSuccess();
    const std::string actual_path = actual_path_for(golden_path);
    auto written = write_png_rgb(actual, actual_path);
    return ::testing::AssertionFailure()
           << golden_path << ": " << difference << "; "
           << (written ? "the screen is in " + actual_path : written.error);
}

}  // namespace kalvero::testing

#define EXPECT_MATCHES_GOLDEN(screen, golden_path) \
    EXPECT_TRUE(::kalvero::testing::matches_golden((screen), (golden_path)))
