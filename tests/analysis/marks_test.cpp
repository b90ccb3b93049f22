/*
 * Checks the dots that mark end points on the chart: the toggle behind the Y key, the storing of a
 * plotted end point, and the ^ key that toggles the stored dots. Each test starts from an empty
 * network, puts the mark position on a spot and compares pixels and the mark count, in places also
 * beeps and seconds waited. A dot is an XOR with 10, so one operation both draws and removes it. Y
 * leaves the store alone, while record_end_point either stores the position and draws its dot or
 * does neither.
 */
#include "analysis/marks.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "support/drawn_network.h"
#include "support/screen_text.h"

namespace kalvero {
namespace {

using testing::AnalysisProgram;

constexpr Point kSpot{150, 90};  // a viewport pixel away from the start, the cursor and the grid

// Puts the mark position on `p` and paints that pixel `colour`.
void mark_at(AnalysisProgram& p, Point at, std::uint8_t colour) {
    // The mark position counts from the corner of the chart viewport, but set_pixel counts from
    // that of the screen, one pixel further out both ways: viewport (150, 90) is screen (151, 91).
    p.s.chart.mark_x = at.x;
    p.s.chart.mark_y = at.y;
    p.s.screen.set_pixel(at.x + 1, at.y + 1, colour);
}

TEST(MarkPoint, DrawsLightGreenAtTheRoundedMarkAndASecondPressRemovesIt) {
    struct Case {
        double x, y;
        Point drawn;
    };
    const Case cases[] = {
        {150.4, 90.6, {150, 91}},
        {150.5, 90.5, {150, 90}},  // halves go to the even neighbour
        {151.5, 91.5, {152, 92}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(c.y));
        AnalysisProgram p({});
        const auto before = p.chart();
        p.s.chart.mark_x = c.x;
        p.s.chart.mark_y = c.y;
        p.type("Y");
        auto expected = before;
        // The chart's pixels lie row by row. XOR with 10 turns black 0 into 10, and since c ^ 10 ^
        // 10 = c the second press restores whatever colour was there.
        expected[static_cast<std::size_t>(c.drawn.y * kChartViewportRect.width() + c.drawn.x)] ^=
            10;
        EXPECT_EQ(p.chart(), expected);
        p.type("Y");
        EXPECT_EQ(p.chart(), before);
        EXPECT_EQ(p.s.analysis.sweep.mark_count, 0);  // nothing stored
    }
}

TEST(MarkPoint, AMarkOffTheChartOrNotANumberDrawsNothing) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double x, y;
    };
    // Neither call may touch a pixel here, and record_end_point still reports room because nothing
    // was added.
    for (const Case c : {Case{nan, 90.0}, Case{150.0, inf}, Case{500.0, 90.0}, Case{40000.0, 9}}) {
        AnalysisProgram p({});
        const auto screen = p.s.screen.pixels();
        const std::vector<std::uint8_t> before(screen.begin(), screen.end());
        p.s.chart.mark_x = c.x;
        p.s.chart.mark_y = c.y;
        mark_point(p.s);
        EXPECT_EQ(record_end_point(p.s), MarkBuffer::room_left);
        const auto after = p.s.screen.pixels();
        EXPECT_TRUE(std::equal(before.begin(), before.end(), after.begin()));
        EXPECT_EQ(p.s.analysis.sweep.mark_count, 0);
    }
}

TEST(RecordEndPoint, StoresAndMarksOnlyABrightPixel) {
    for (int colour = 0; colour < 16; ++colour) {
        SCOPED_TRACE("colour " + std::to_string(colour));
        AnalysisProgram p({});
        // The count is also the next free index, so from 7 the new mark must land in
        // mark_buffer[7].
        p.s.analysis.sweep.mark_count = 7;
        mark_at(p, kSpot, static_cast<std::uint8_t>(colour));
        const auto beeps = p.beeps();
        EXPECT_EQ(record_end_point(p.s), MarkBuffer::room_left);
        // Bright colours have bit 3 set, and XOR with 10 clears it: 15 becomes 5. A marked pixel
        // is therefore no longer bright, and a later end point on it is not stored twice.
        const bool bright = colour >= 8;
        EXPECT_EQ(p.s.analysis.sweep.mark_count, bright ? 8 : 7);
        EXPECT_EQ(p.viewport_pixel(kSpot), bright ? (colour ^ 10) : colour);
        if (bright) {
            EXPECT_EQ(p.s.analysis.sweep.mark_buffer[7].x, kSpot.x);
            EXPECT_EQ(p.s.analysis.sweep.mark_buffer[7].y, kSpot.y);
        }
        EXPECT_EQ(p.beeps(), beeps);
    }
}

TEST(RecordEndPoint, WarnsNearTheLimitAndReportsTheStoreFullAtTheLast) {
    struct Case {
        int count_before;
        std::uint64_t beeps;
        MarkBuffer result;
    };
    // The beep depends on the count after storing: 3999 becomes 4000 and 4499 becomes 4500, which
    // beep, while 4000 becomes 4001 in silence. 4998 becomes 4999, one short of full, and beeps
    // too.
    const Case cases[] = {
        {3998, 0, MarkBuffer::room_left}, {3999, 1, MarkBuffer::room_left},
        {4000, 0, MarkBuffer::room_left}, {4499, 1, MarkBuffer::room_left},
        {4997, 0, MarkBuffer::room_left}, {4998, 1, MarkBuffer::room_left},
        {4999, 1, MarkBuffer::full},  // the buffer-full notice beeps
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("from " + std::to_string(c.count_before));
        AnalysisProgram p({});
        p.s.analysis.sweep.mark_count = c.count_before;
        // Only a bright pixel is stored; on a dark one the count would stay put and no limit would
        // be reached.
        mark_at(p, kSpot, 15);
        const auto beeps = p.beeps();
        const auto waited = p.h.platform.waited_seconds();
        EXPECT_EQ(record_end_point(p.s), c.result);
        EXPECT_EQ(p.s.analysis.sweep.mark_count, c.count_before + 1);
        EXPECT_EQ(p.beeps() - beeps, c.beeps);
        const bool full = c.result == MarkBuffer::full;
        EXPECT_EQ(p.h.platform.waited_seconds() - waited, full ? 2u : 0u);
        if (full) {
            EXPECT_TRUE(testing::shows_text(p.s.screen, 23, 60, "    Buffer full    ", 12));
        }
    }
}

TEST(RecordEndPoint, AFullStoreTakesNothingMore) {
    AnalysisProgram p({});
    // With no slot left the pixel must keep its 15: a dot without an entry could not be toggled
    // off by ^.
    p.s.analysis.sweep.mark_count = kMarkCapacity;
    mark_at(p, kSpot, 15);
    EXPECT_EQ(record_end_point(p.s), MarkBuffer::full);
    EXPECT_EQ(p.s.analysis.sweep.mark_count, kMarkCapacity);
    EXPECT_EQ(p.viewport_pixel(kSpot), 15);
}

TEST(EraseMarks, TogglesTheStoredDotsAndLeavesTheCount) {
    AnalysisProgram p({});
    const auto before = p.chart();
    const Point spots[] = {{150, 90}, {151, 90}, {300, 200}};
    for (const Point at : spots) {
        p.s.chart.mark_x = at.x;
        p.s.chart.mark_y = at.y;
        // On the black background XOR with 15 gives 15, bright enough for record_end_point to
        // store it.
        p.s.screen.xor_pixel(at.x + 1, at.y + 1, 15);  // a plotted end point
        ASSERT_EQ(record_end_point(p.s), MarkBuffer::room_left);
    }
    const auto marked = p.chart();
    // Recording left each spot at 15 ^ 10 = 5. The first ^ brings back 15, and because the count
    // is kept, the second finds the same entries and draws the dots again.
    p.type("^");
    for (const Point at : spots) EXPECT_EQ(p.viewport_pixel(at), 15) << at.x << ", " << at.y;
    p.type("^");
    EXPECT_EQ(p.chart(), marked);
    EXPECT_EQ(p.s.analysis.sweep.mark_count, 3);
    EXPECT_NE(marked, before);
}

}  // namespace
}  // namespace kalvero
