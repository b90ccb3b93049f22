// Ctrl-A: an amplifier's two-port over the chart, its circles as dots that a second press
// removes, the cursor on its matching targets, the read-out page, and everything at fo.
#include "amplifier/amplifier_command.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <numbers>
#include <optional>
#include <string>

#include "app/state_dump.h"
#include "chart/chart.h"
#include "support/program.h"
#include "support/screen_text.h"
#include "support/temp_dir.h"

namespace kalvero {
namespace {

using testing::CurrentDirectory;
using testing::Program;
using testing::row_text;
using testing::same_pixels;
using testing::TempDir;

// The textbook's conjugately matched device at 4 GHz, with noise parameters, and below and
// above it the device of other figures, so that fo between them moves every circle.
constexpr const char* kStableFile =
    "# GHz S MA R 50\n"
    "3.5 0.75 -105 2.80 82 0.028 60 0.76 -48\n"
    "4.0 0.72 -116 2.60 76 0.030 57 0.73 -54\n"
    "4.5 0.69 -127 2.40 70 0.032 54 0.70 -60\n"
    "4.0 1.6 0.62 100 0.4\n";
// The potentially unstable device, no noise data.
constexpr const char* kUnstableFile =
    "# GHz S MA R 50\n"
    "1.9 0.894 -60.6 3.122 123.6 0.020 62.4 0.781 -27.6\n"
    "2.1 0.85 -70 3.0 115 0.025 60 0.75 -35\n";

void write_file(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// A program in a directory of its own that holds both files.
struct AmplifierProgram {
    explicit AmplifierProgram(double fo_mhz) : p(50.0, fo_mhz) {}
    TempDir dir;
    int written = (write_file(dir.file("stable.s2p"), kStableFile),
                   write_file(dir.file("unstable.s2p"), kUnstableFile), 0);
    CurrentDirectory cwd{dir.path()};
    Program p;

    // The screen while the box waits, after `script`.
    Screen box_after(const std::string& script) {
        std::optional<Screen> during;
        p.h.platform.on_output = [&](OutputKind, const std::string&) { during = p.s.screen; };
        p.type(script + " <Shot:box> <Esc>");
        p.h.platform.on_output = nullptr;
        EXPECT_TRUE(during.has_value());
        return during.value_or(p.s.screen);
    }
};

Complex cursor_gamma(const State& s) { return pixel_to_gamma(s.chart.cursor_x, s.chart.cursor_y); }

// Within a pixel of the chart (the radius is some 230 pixels).
constexpr double kPixel = 1.0 / 200.0;

void expect_cursor_at(const State& s, double magnitude, double angle_deg, const char* what) {
    const double a = angle_deg * std::numbers::pi / 180.0;
    const Complex g = cursor_gamma(s);
    EXPECT_NEAR(g.re, magnitude * std::cos(a), kPixel) << what;
    EXPECT_NEAR(g.im, magnitude * std::sin(a), kPixel) << what;
}

// A row of the box (columns 3 to 57) or of the message area (60 to 79), trailing blanks off.
std::string trimmed(std::string t) {
    while (!t.empty() && t.back() == ' ') t.pop_back();
    return t;
}
std::string box_row(const Screen& screen, int row) { return trimmed(row_text(screen, row, 3, 57)); }
std::string message_row(const Screen& screen, int row) {
    return trimmed(row_text(screen, row, 60, 79));
}

bool same_chart(const Screen& a, const Screen& b) {
    const Rect v = kChartViewportRect;
    return same_pixels(a, b, v.x0, v.y0, v.x1, v.y1);
}

TEST(AmplifierBox, TheStableDeviceShowsItsConjugateMatchAndTheCursorGoesToIt) {
    AmplifierProgram a(4000.0);
    const Screen box = a.box_after("<Ctrl-A> stable.s2p <Enter>");
    EXPECT_EQ(box_row(box, 3), "Two-port stable.s2p  fo 4000 MHz  Z0 50");
    EXPECT_EQ(box_row(box, 5), "K 1.195  mu 1.040  mu' 1.042  |Delta| 0.488");
    EXPECT_EQ(box_row(box, 6), "MAG 16.71 dB");
    EXPECT_EQ(box_row(box, 7), "Gms 0.872 <123.4   Gml 0.876 <61.0");
    EXPECT_EQ(box_row(box, 8), "GTmax 16.71 dB");
    EXPECT_EQ(box_row(box, 9), "Fmin 1.60 dB  Gopt 0.620 <100.0  Rn 20 ohm");
    // The box is gone with Esc, the chart as it was.
    EXPECT_EQ(a.p.beeps(), 0u);

    a.p.type("<Ctrl-A> 1");
    expect_cursor_at(a.p.s, 0.872, 123.4, "Gamma_MS");
    EXPECT_NEAR(a.p.s.net.readout_gamma.re, cursor_gamma(a.p.s).re, 1e-12) << "read-outs follow";
    a.p.type("<Ctrl-A> 2");
    expect_cursor_at(a.p.s, 0.876, 61.0, "Gamma_ML");
    EXPECT_EQ(a.p.beeps(), 0u);
    const nlohmann::json dump = state_to_json(a.p.s)["amplifier"];
    EXPECT_EQ(dump["file"], "stable.s2p");
    EXPECT_NEAR(dump["k"].get<double>(), 1.195, 5e-4);
    EXPECT_NEAR(dump["gt_max_db"].get<double>(), 16.71, 5e-3);
}

TEST(AmplifierBox, APotentiallyUnstableDeviceRefusesTheMatchAndDrawsItsStabilityCircles) {
    AmplifierProgram a(1900.0);
    const Screen clean = a.p.s.screen;
    const Screen box = a.box_after("<Ctrl-A> unstable.s2p <Enter>");
    EXPECT_EQ(box_row(box, 5), "K 0.607  mu 0.863  mu' 0.933  |Delta| 0.696");
    EXPECT_EQ(box_row(box, 6), "MSG 21.93 dB");
    EXPECT_EQ(box_row(box, 7), "Potentially unstable:");
    EXPECT_EQ(box_row(box, 9), "No noise data");
    EXPECT_TRUE(same_chart(a.p.s.screen, clean)) << "the box leaves the chart as it was";

    // No Gamma_MS to go to, and no noise circle: each key beeps and changes nothing.
    const int x = a.p.s.chart.cursor_x, y = a.p.s.chart.cursor_y;
    a.p.type("<Ctrl-A> 1 2 4 N <Esc>");
    EXPECT_EQ(a.p.beeps(), 4u);
    EXPECT_EQ(a.p.s.chart.cursor_x, x);
    EXPECT_EQ(a.p.s.chart.cursor_y, y);

    a.p.type("<Ctrl-A> L S <Esc>");
    EXPECT_FALSE(same_chart(a.p.s.screen, clean)) << "both circles are on the chart";
    const nlohmann::json circles = state_to_json(a.p.s)["amplifier"]["circles"];
    const auto polar = [](const nlohmann::json& c) {
        const double re = c[0].get<double>(), im = c[1].get<double>();
        return std::pair{std::hypot(re, im), std::atan2(im, re) * 180.0 / std::numbers::pi};
    };
    const auto [load_r, load_a] = polar(circles["load_stability"]["centre"]);
    EXPECT_NEAR(load_r, 1.363, 5e-4);
    EXPECT_NEAR(load_a, 46.7, 0.05);
    EXPECT_NEAR(circles["load_stability"]["radius"].get<double>(), 0.500, 5e-4);
    const auto [source_r, source_a] = polar(circles["source_stability"]["centre"]);
    EXPECT_NEAR(source_r, 1.132, 5e-4);
    EXPECT_NEAR(source_a, 68.5, 0.05);
    // A second press takes each away: the chart is the clean one pixel for pixel.
    a.p.type("<Ctrl-A> S <Esc>");
    EXPECT_FALSE(same_chart(a.p.s.screen, clean));
    a.p.type("<Ctrl-A> L <Esc>");
    EXPECT_TRUE(same_chart(a.p.s.screen, clean));
}

// The ticks of a stability circle stand on its unstable side: every dot off the circle's line
// is a load at which the input reflects more than it receives.
TEST(AmplifierBox, TheTicksOfAStabilityCircleStandOnItsUnstableSide) {
    AmplifierProgram a(1900.0);
    const Screen clean = a.p.s.screen;
    a.p.type("<Ctrl-A> unstable.s2p <Enter> L <Esc>");
    const rf::AmplifierFigures f = rf::amplifier_figures(a.p.s.amplifier.data, 1900.0, 50.0);
    ASSERT_TRUE(f.load_circle);
    ASSERT_TRUE(f.load_circle->unstable_inside);
    const rf::Circle& c = f.load_circle->circle;
    const Rect v = kChartViewportRect;
    int ticks = 0;
    for (int y = v.y0; y <= v.y1; ++y)
        for (int x = v.x0; x <= v.x1; ++x) {
            if (a.p.s.screen.pixel(x, y) == clean.pixel(x, y)) continue;
            const Complex g = pixel_to_gamma(x - v.x0, y - v.y0);
            const double off = std::hypot(g.re - c.centre.re, g.im - c.centre.im) - c.radius;
            if (std::fabs(off) < 3.0 * kPixel) continue;  // the circle's own dots
            ++ticks;
            EXPECT_LT(off, 0.0) << x << "," << y;
            const Complex in = rf::input_reflection(f.at.s, g);
            EXPECT_GT(std::hypot(in.re, in.im), 1.0) << x << "," << y;
        }
    EXPECT_GT(ticks, 20);
}

// The circles follow fo: drawn at one fo and taken away at another, they leave the chart a
// fresh program shows at that fo.
TEST(AmplifierBox, TheCirclesFollowFoAndLeaveNothingBehind) {
    AmplifierProgram moved(1900.0);
    moved.p.type("<Ctrl-A> unstable.s2p <Enter> L S G 12 <Enter> <Esc>");
    const nlohmann::json before = state_to_json(moved.p.s)["amplifier"]["circles"];
    moved.p.type("<F5> <Idle> 2050 <Enter>");
    const nlohmann::json after = state_to_json(moved.p.s)["amplifier"]["circles"];
    for (const char* c : {"load_stability", "source_stability", "gain"}) {
        EXPECT_EQ(after[c]["shown"], 1) << c;
        EXPECT_NE(after[c]["radius"], before[c]["radius"]) << c;
    }
    // The figures at the new fo: the dump's circles are those of the command line.
    moved.p.type("<Ctrl-A> L S G <Esc>");
    AmplifierProgram fresh(2050.0);
    EXPECT_TRUE(same_chart(moved.p.s.screen, fresh.p.s.screen));
}

TEST(AmplifierBox, TheNoiseAndGainCirclesHaveTheirFiguresAndTheirNearestPoint) {
    AmplifierProgram a(4000.0);
    const Screen box = a.box_after("<Ctrl-A> stable.s2p <Enter> N 2 <Enter> G 15 <Enter>");
    EXPECT_EQ(box_row(box, 15), "G  available gain 15.00 dB                on");
    EXPECT_EQ(box_row(box, 16), "N  noise figure 2.00 dB                   on");
    const nlohmann::json noise = state_to_json(a.p.s)["amplifier"]["circles"]["noise"];
    const double re = noise["centre"][0].get<double>(), im = noise["centre"][1].get<double>();
    EXPECT_NEAR(std::hypot(re, im), 0.563, 5e-4);
    EXPECT_NEAR(std::atan2(im, re) * 180.0 / std::numbers::pi, 100.0, 1e-9);
    EXPECT_NEAR(noise["radius"].get<double>(), 0.245, 5e-4);
    // Key 4: the point of the 2 dB circle nearest the chart centre, on its line to Gamma_opt.
    // The stable device's stability circles lie wholly off the chart.
    const Screen off = a.box_after("<Ctrl-A> L");
    EXPECT_EQ(box_row(off, 13), "L  load stability (ticks: unstable side)  off the chart");
    a.p.type("<Ctrl-A> L <Esc> <Ctrl-A> 4");
    expect_cursor_at(a.p.s, 0.563 - 0.245, 100.0, "nearest point of the noise circle");
    a.p.type("<Ctrl-A> 3");
    const nlohmann::json gain = state_to_json(a.p.s)["amplifier"]["circles"]["gain"];
    const Complex c{gain["centre"][0].get<double>(), gain["centre"][1].get<double>()};
    const double scale = 1.0 - gain["radius"].get<double>() / std::hypot(c.re, c.im);
    EXPECT_NEAR(cursor_gamma(a.p.s).re, c.re * scale, kPixel);
    EXPECT_NEAR(cursor_gamma(a.p.s).im, c.im * scale, kPixel);
    // A gain above the maximum available has no circle: the box says so and 3 beeps.
    const Screen none = a.box_after("<Ctrl-A> G G 20 <Enter>");
    EXPECT_EQ(box_row(none, 15), "G  available gain 20.00 dB                none at fo");
    const std::uint64_t beeps = a.p.beeps();
    a.p.type("<Ctrl-A> 3 <Esc>");
    EXPECT_EQ(a.p.beeps(), beeps + 1);
}

TEST(AmplifierBox, TheReadOutPageTakesTheCursorAsSourceAndLoad) {
    AmplifierProgram a(4000.0);
    a.p.type("<Ctrl-A> stable.s2p <Enter> 1");
    const Screen chart = a.p.s.screen;
    std::optional<Screen> page;
    a.p.h.platform.on_output = [&](OutputKind, const std::string&) { page = a.p.s.screen; };
    a.p.type("<Ctrl-A> R <Shot:page> <Esc>");
    ASSERT_TRUE(page.has_value());
    // At Gamma_MS the source gives the maximum available gain, within the cursor's pixel.
    const std::string ga = row_text(*page, 6, 6, 42);
    EXPECT_EQ(ga.substr(0, 17), "available gain GA");
    EXPECT_NEAR(std::stod(ga.substr(26)), 16.71, 0.02) << ga;
    EXPECT_EQ(row_text(*page, 7, 6, 19), "noise figure F");
    EXPECT_EQ(row_text(*page, 11, 6, 18), "power gain GP");
    EXPECT_TRUE(same_chart(a.p.s.screen, chart)) << "the page gives the chart back";
}

TEST(AmplifierBox, ABadFileIsRefusedAtItsLineAndNothingIsTaken) {
    AmplifierProgram a(4000.0);
    write_file(a.dir.file("bad.s2p"),
               "# GHz S MA R 50\n4 0.5 0 1 0 1 0 0.5 0\n3 0 0 1 0 1 0 0 0\n");
    write_file(a.dir.file("one.s1p"), "# GHz S MA R 50\n4 0.5 0\n");
    a.p.type("<Ctrl-A> bad.s2p <Enter>");
    EXPECT_EQ(message_row(a.p.s.screen, 22), "Refused, line 3");
    EXPECT_EQ(message_row(a.p.s.screen, 23), "freq. not rising");
    a.p.type("<Ctrl-A> one.s1p <Enter>");
    EXPECT_EQ(message_row(a.p.s.screen, 23), "not a two-port");
    EXPECT_TRUE(state_to_json(a.p.s)["amplifier"].is_null());
    a.p.type("<Ctrl-A> <Esc>");
    EXPECT_TRUE(state_to_json(a.p.s)["amplifier"].is_null());
}

TEST(AmplifierBox, TheBoxSpeaksTheLanguageOfTheProgram) {
    AmplifierProgram a(1900.0);
    a.p.s.language = 'I';
    const Screen box = a.box_after("<Ctrl-A> unstable.s2p <Enter> L");
    EXPECT_EQ(box_row(box, 7), "Potenzialmente instabile:");
    EXPECT_EQ(box_row(box, 8), "nessun adattamento coniugato");
    EXPECT_EQ(box_row(box, 9), "Nessun dato di rumore");
    EXPECT_EQ(box_row(box, 13), "L  stabilita' carico (tacche: instabile)  si'");
    EXPECT_EQ(box_row(box, 20), "Esc torna alla carta");
}

// The README's input match: the cursor on Gamma_MS, a start of 50 ohm, the first network of
// ctrl-D; the network's end lands on Gamma_MS within the cursor's pixel.
TEST(AmplifierBox, TheInputMatchOfTheReadmeLandsOnGammaMs) {
    AmplifierProgram a(4000.0);
    a.p.type("<Ctrl-A> stable.s2p <Enter> 1 <Idle> I I 50 <Enter> X 0 <Enter>");
    a.p.type("<Ctrl-D> <Enter> <Enter> <Enter> <Enter>");
    const State& s = a.p.s;
    ASSERT_GE(s.net.element_count, 1);
    const NodeState& end = s.net.nodes[static_cast<std::size_t>(s.net.element_count)];
    const rf::AmplifierFigures f = rf::amplifier_figures(s.amplifier.data, 4000.0, 50.0);
    ASSERT_TRUE(f.match);
    EXPECT_NEAR(end.gamma_re, f.match->gamma_ms.re, kPixel);
    EXPECT_NEAR(end.gamma_im, f.match->gamma_ms.im, kPixel);
}

}  // namespace
}  // namespace kalvero
