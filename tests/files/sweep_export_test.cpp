#include "files/sweep_export.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "rf/rf.h"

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

void expect_close(double read, double written) {
    EXPECT_NEAR(read, written, 1e-12 * std::max(1.0, std::fabs(written)));
}

// Values that need all 17 digits, a downward run, a repeat and an out-of-chart point.
const std::vector<SweepPoint> kSwept = {
    {14.2, {0.1234567890123456, -0.9876543210987654}},
    {14.1, {-1.0 / 3.0, 2.0 / 7.0}},
    {13.999999999999998, {1e-17, -4.5e-9}},
    {14.1, {-1.0 / 3.0, 2.0 / 7.0}},
    {0.000125, {0.0, 0.0}},
    {1234.5678901234567, {1.25, 0.5}},
};

TEST(SweepExport, CsvHoldsEveryPointInSweepOrderWithItsReadOuts) {
    const std::vector<std::string> lines = lines_of(sweep_csv(kSwept));
    ASSERT_EQ(lines.size(), kSwept.size() + 1);
    EXPECT_EQ(lines[0], kSweepCsvHeader);
    for (std::size_t i = 0; i < kSwept.size(); ++i) {
        SCOPED_TRACE(lines[i + 1]);
        const SweepPoint& p = kSwept[i];
        const std::vector<double> v = numbers_of(lines[i + 1], ',');
        ASSERT_EQ(v.size(), 5u);
        const ReadoutValues shown = rf::readout_values(p.gamma, 50.0, p.frequency_mhz);
        expect_close(v[0], p.frequency_mhz);
        expect_close(v[1], p.gamma.re);
        expect_close(v[2], p.gamma.im);
        expect_close(v[3], shown.swr);
        expect_close(v[4], shown.return_loss_db);
    }
    // The matched point has the read-outs' stand-in return loss, the others a negative one.
    EXPECT_EQ(numbers_of(lines[5], ',')[4], rf::kMatchedReturnLossDb);
    EXPECT_LT(numbers_of(lines[1], ',')[4], 0.0);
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
        ASSERT_GE(lines.size(), 2u);
        EXPECT_EQ(lines[0].front(), '!');
        EXPECT_EQ(lines[1], c.option_line);
        const std::vector<SweepPoint> expected = {kSwept[4], kSwept[2], kSwept[1], kSwept[0],
                                                  kSwept[5]};
        ASSERT_EQ(lines.size(), expected.size() + 2);
        for (std::size_t i = 0; i < expected.size(); ++i) {
            SCOPED_TRACE(lines[i + 2]);
            const std::vector<double> v = numbers_of(lines[i + 2], ' ');
            ASSERT_EQ(v.size(), 3u);
            expect_close(v[0], expected[i].frequency_mhz * 1e6);
            expect_close(v[1], expected[i].gamma.re);
            expect_close(v[2], expected[i].gamma.im);
        }
    }
}

TEST(SweepExport, AnEmptySweepIsTheHeadersAlone) {
    EXPECT_EQ(sweep_csv({}), std::string(kSweepCsvHeader) + "\n");
    EXPECT_EQ(lines_of(sweep_touchstone({}, 50.0)).size(), 2u);
}

}  // namespace
}  // namespace kalvero
