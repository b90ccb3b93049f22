#include "files/sweep_export.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "common/numbers.h"
#include "rf/rf.h"
#include "rf/touchstone.h"

namespace kalvero {
namespace {

using rf::SweepPoint;

// Every line of the text, without its "\n"; the text must end in one.
std::vector<std::string> lines_of(const std::string& text) {
    EXPECT_FALSE(text.empty());
    EXPECT_EQ(text.back(), '\n');
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The numbers of one line split at `separator`, each read whole by strtod.
std::vector<double> numbers_of(const std::string& line, char separator) {
    std::vector<double> v;
    std::istringstream in(line);
    for (std::string field; std::getline(in, field, separator);) {
        if (field.empty()) continue;  // runs of blanks
        char* end = nullptr;
        v.push_back(std::strtod(field.c_str(), &end));
        EXPECT_EQ(*end, '\0') << "\"" << field << "\" is not a whole number";
    }
    return v;
}

// The first n comma-separated fields of a line.
std::string first_fields(const std::string& line, int n) {
    std::size_t end = 0;
    for (int i = 0; i < n && end != std::string::npos; ++i)
        end = line.find(',', i == 0 ? 0 : end + 1);
    return line.substr(0, end);
}

// Values that need 17 digits, a downward run, a repeat and an out-of-chart point.
const std::vector<SweepPoint> kSwept = {
    {14.2, {0.1234567890123456, -0.9876543210987654}, std::nullopt},
    {14.1, {-1.0 / 3.0, 2.0 / 7.0}, std::nullopt},
    {13.999999999999998, {1e-17, -4.5e-9}, std::nullopt},
    {14.1, {-1.0 / 3.0, 2.0 / 7.0}, std::nullopt},
    {0.000125, {0.0, 0.0}, std::nullopt},
    {1234.5678901234567, {1.25, 0.5}, std::nullopt},
};

TEST(SweepExport, CsvHoldsEveryPointInSweepOrderWithItsReadOuts) {
    const std::vector<std::string> lines = lines_of(sweep_csv(kSwept));
    ASSERT_EQ(lines.size(), kSwept.size() + 1);
    EXPECT_EQ(lines[0], kSweepCsvHeader);
    for (std::size_t i = 0; i < kSwept.size(); ++i) {
        SCOPED_TRACE(lines[i + 1]);
        const SweepPoint& p = kSwept[i];
        const std::vector<double> v = numbers_of(first_fields(lines[i + 1], 5), ',');
        ASSERT_EQ(v.size(), 5u);
        const ReadoutValues shown = rf::readout_values(p.gamma, 50.0, p.frequency_mhz);
        // Read back to the very double written.
        EXPECT_EQ(v[0], p.frequency_mhz);
        EXPECT_EQ(v[1], p.gamma.re);
        EXPECT_EQ(v[2], p.gamma.im);
        if (p.gamma.re != 0.0 || p.gamma.im != 0.0) {
            EXPECT_EQ(v[3], shown.swr);
            EXPECT_EQ(v[4], -shown.return_loss_db);
        }
    }
}

// What the read-outs show in place of an infinite value is no value for another program:
// the files say "inf", and the return loss is a loss, positive below full reflection.
TEST(SweepExport, CsvLinesOfSingularAndOrdinaryPoints) {
    struct Case {
        const char* what;
        SweepPoint point;
        const char* line;
    };
    const Case cases[] = {
        {"a short circuit", {14.2, {-1.0, 0.0}, std::nullopt}, "14.2,-1,0,inf,0"},
        {"an open circuit", {14.2, {1.0, 0.0}, std::nullopt}, "14.2,1,0,inf,0"},
        {"a pure reactance", {0.5, {0.0, -1.0}, std::nullopt}, "0.5,0,-1,inf,0"},
        {"a perfect match", {19.9, {0.0, 0.0}, std::nullopt}, "19.9,0,0,1,inf"},
        {"|r| = 0.5", {3.0, {0.5, 0.0}, std::nullopt}, "3,0.5,0,3,6.020599913"},
        {"|r| = 0.1",
         {1e3, {0.0, 0.1}, std::nullopt},
         "1000,0,0.1,1.2222222222222223,19.999999999"},
        {"outside the chart", {7.25, {-2.0, 0.0}, std::nullopt}, "7.25,-2,0,-3,-6.020599913"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<std::string> lines = lines_of(sweep_csv(std::span(&c.point, 1)));
        ASSERT_EQ(lines.size(), 2u);
        // The program's dB factor is 20 x 0.4342944819: the return loss is checked to the
        // digits it gives, and must then read back exactly.
        const std::string& want = c.line;
        EXPECT_EQ(lines[1].substr(0, want.size()), want);
        const std::string five = first_fields(lines[1], 5);
        const std::vector<double> v = numbers_of(five, ',');
        ASSERT_EQ(v.size(), 5u);
        EXPECT_EQ(shortest_text(v[4]), five.substr(five.rfind(',') + 1));
    }
}

// The power columns after the five of Γ: the efficiency as the point has it, the mismatch
// loss of its Γ, and the transducer gain; an empty field where there is none.
TEST(SweepExport, CsvPowerColumnsFollowTheEfficiencyAndTheMismatch) {
    struct Case {
        const char* what;
        SweepPoint point;
        const char* power;  // the last three fields
    };
    const Case cases[] = {
        {"no power enters", {14.2, {-1.0, 0.0}, std::nullopt}, ",inf,"},
        {"a lossless match", {10.0, {0.0, 0.0}, 1.0}, "1,0,0"},
        {"|r| = 0.5, 98 %", {10.0, {0.5, 0.0}, 0.98}, "0.98,1.2493873660829993,-1.3371266"},
        {"all of it lost", {10.0, {0.0, 0.5}, 0.0}, "0,1.2493873660829993,"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<std::string> lines = lines_of(sweep_csv(std::span(&c.point, 1)));
        ASSERT_EQ(lines.size(), 2u);
        const std::string power = lines[1].substr(first_fields(lines[1], 5).size() + 1);
        EXPECT_EQ(power.substr(0, std::string(c.power).size()), c.power);
        EXPECT_EQ(std::count(lines[1].begin(), lines[1].end(), ','), 7);
    }
}

TEST(SweepExport, TouchstoneRisesInFrequencyWithoutRepeats) {
    struct Case {
        double z0_ohm;
        std::string option_line;
    };
    const Case cases[] = {{50.0, "# Hz S RI R 50"}, {75.125, "# Hz S RI R 75.125"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.option_line);
        const std::vector<std::string> lines = lines_of(sweep_touchstone(kSwept, c.z0_ohm));
        ASSERT_GE(lines.size(), 3u);
        // The program and version that wrote it, and the columns of the data written.
        EXPECT_EQ(lines[0],
                  "! kalvero " KALVERO_VERSION ": reflection coefficient of the network input");
        EXPECT_EQ(lines[1], c.option_line);
        EXPECT_EQ(lines[2], "! freq ReS11 ImS11");
        const std::vector<SweepPoint> expected = {kSwept[4], kSwept[2], kSwept[1], kSwept[0],
                                                  kSwept[5]};
        ASSERT_EQ(lines.size(), expected.size() + 3);
        for (std::size_t i = 0; i < expected.size(); ++i) {
            SCOPED_TRACE(lines[i + 3]);
            const std::vector<double> v = numbers_of(lines[i + 3], ' ');
            ASSERT_EQ(v.size(), 3u);
            EXPECT_EQ(v[0], expected[i].frequency_mhz * 1e6);
            EXPECT_EQ(v[1], expected[i].gamma.re);
            EXPECT_EQ(v[2], expected[i].gamma.im);
        }
        EXPECT_EQ(lines[3], "125 0 0");  // 0.000125 MHz in the fewest digits
    }
}

// What the program writes, its own Touchstone reader takes back, point for point.
TEST(SweepExport, TheProgramsOwnReaderTakesTheTouchstoneBack) {
    const rf::TouchstoneResult read = rf::parse_touchstone(sweep_touchstone(kSwept, 75.125));
    ASSERT_TRUE(std::holds_alternative<rf::MeasuredLoad>(read));
    const rf::MeasuredLoad& load = std::get<rf::MeasuredLoad>(read);
    EXPECT_EQ(load.reference_ohm, 75.125);
    const std::vector<SweepPoint> expected = {kSwept[4], kSwept[2], kSwept[1], kSwept[0],
                                              kSwept[5]};
    ASSERT_EQ(load.points.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR(load.points[i].freq_mhz, expected[i].frequency_mhz,
                    1e-15 * expected[i].frequency_mhz);
        EXPECT_EQ(load.points[i].gamma.re, expected[i].gamma.re);
        EXPECT_EQ(load.points[i].gamma.im, expected[i].gamma.im);
    }
}

TEST(SweepExport, AnEmptySweepIsTheHeadersAlone) {
    EXPECT_EQ(sweep_csv({}), std::string(kSweepCsvHeader) + "\n");
    EXPECT_EQ(lines_of(sweep_touchstone({}, 50.0)).size(), 3u);
}

}  // namespace
}  // namespace kalvero
