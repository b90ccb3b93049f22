// The rules the message-area number prompts share, as the user meets them at the keyboard:
// each prompt of the program is one row of the table, opened by its own keys.
#include <gtest/gtest.h>

#include <string>

#include "common/numbers.h"
#include "entry/message_area.h"
#include "support/program.h"
#include "support/screen_text.h"
#include "support/temp_dir.h"

namespace kalvero {
namespace {

using testing::font_loaded;
using testing::row_text;
using testing::same_pixels;
using testing::shows_text;
using testing::StartedProgram;
using testing::TempDir;

constexpr char kBlock = '\xFE';  // the field's cursor block
constexpr std::uint8_t kWhite = 15;

enum class Outside { asked_again, beep_then_asked_again, held_to_the_limit, taken };

struct PromptCase {
    const char* name;
    std::string opens;                  // the keys that bring the prompt up
    std::string caption;                // row 22 from column 60
    std::string label;                  // row 23 from column 60; the field follows it
    const char* outside;                // a number outside the range
    Outside rule;                       // what that number does
    bool zero_cancels;                  // 0 and the empty field put the box back and do nothing
    double& (*slot)(State&) = nullptr;  // where the number taken goes, when it is kept
    double limit = 0.0;                 // the number a held one becomes
};

const std::string kSixTolerances = " 1 <Enter> 1 <Enter> 1 <Enter> 1 <Enter> 1 <Enter> 1 <Enter>";

const PromptCase kPrompts[] = {
    {"points per arc", "<Ctrl-P>", "  Points per arc   ", "P=", "101", Outside::asked_again, true},
    {"standard values", "<Ctrl-E>", "Series 12, 24 or 96", "E=", "13", Outside::asked_again, true},
    {"file number", "<Ctrl-S>", "Save net on def-disk", "N=", "-3", Outside::asked_again, true},
    {"sweep start", "!", "start freq. (MHz)", "f=", "-1E9", Outside::taken, false,
     [](State& s) -> double& { return s.analysis.sweep.sweep_start_mhz; }},
    {"Monte Carlo tolerance", "<F10> <Idle>", "  Tolerance of Z   ", "\xF1%=", "100.5",
     Outside::beep_then_asked_again, false,
     [](State& s) -> double& { return s.analysis.tolerance.tol_z; }},
    {"Monte Carlo trials", "<F10> <Idle>" + kSixTolerances, "    MonteCarlo     ", "N=", "100000",
     Outside::held_to_the_limit, false,
     [](State& s) -> double& { return s.analysis.tolerance.trial_count; }, 99999.0},
};

// The message box as it is before any prompt: the read-outs of the started network.
bool box_as_before(const Screen& now, const Screen& before) {
    return same_pixels(now, before, kMessageBox.x0, kMessageBox.y0, kMessageBox.x1, kMessageBox.y1);
}

// A value no prompt leaves in its slot.
constexpr double kUntouched = 7777.0;

// The started network, its network directory a temporary one, and the prompt of `c` opened
// by its keys, then `typed`.
struct PromptProgram : StartedProgram {
    PromptProgram(const PromptCase& c, const std::string& typed) {
        s.config.network_directory = dir.path().string() + "/";
        if (c.slot != nullptr) c.slot(s) = kUntouched;
        before = s.screen;
        beeps_before = beeps();
        type(c.opens + " " + typed);
    }
    // The prompt waits with its caption and an empty field, the cursor block at its start.
    [[nodiscard]] bool asking(const PromptCase& c) const {
        const int field = kMessageColumn + static_cast<int>(c.label.size());
        return row_text(s.screen, kMessageCaptionRow, kMessageColumn,
                        kMessageColumn + static_cast<int>(c.caption.size()) - 1) == c.caption &&
               row_text(s.screen, kMessageFieldRow, kMessageColumn, 78) ==
                   c.label + kBlock + std::string(78 - field, ' ');
    }
    [[nodiscard]] std::uint64_t new_beeps() const { return beeps() - beeps_before; }

    TempDir dir;
    Screen before;
    std::uint64_t beeps_before = 0;
};

TEST(NumberPrompt, CaptionLabelAndTheFieldRightAfterTheLabelInWhite) {
    if (!font_loaded()) GTEST_SKIP() << "the glyph table is empty";
    for (const PromptCase& c : kPrompts) {
        SCOPED_TRACE(c.name);
        PromptProgram p(c, "");
        EXPECT_TRUE(p.asking(c));
        EXPECT_TRUE(shows_text(p.s.screen, kMessageCaptionRow, kMessageColumn, c.caption, kWhite));
        EXPECT_TRUE(shows_text(p.s.screen, kMessageFieldRow, kMessageColumn, c.label, kWhite));

        // What is typed appears where the block was, in white; the read-outs that were on
        // the field row are gone (the block blinks in the cell after the text).
        PromptProgram typing(c, "42");
        const int field = kMessageColumn + static_cast<int>(c.label.size());
        EXPECT_TRUE(shows_text(typing.s.screen, kMessageFieldRow, field, "42", kWhite));
        EXPECT_EQ(row_text(typing.s.screen, kMessageFieldRow, kMessageColumn, field + 1),
                  c.label + "42");
        EXPECT_EQ(row_text(typing.s.screen, kMessageFieldRow, field + 3, 78),
                  std::string(76 - field, ' '));
    }
}

TEST(NumberPrompt, ANumberOutsideTheRangeAsksAgainBeepsOrIsHeldToTheLimit) {
    for (const PromptCase& c : kPrompts) {
        SCOPED_TRACE(c.name);
        PromptProgram p(c, std::string(c.outside) + " <Enter>");
        switch (c.rule) {
            case Outside::asked_again:
            case Outside::beep_then_asked_again:
                if (font_loaded()) {
                    EXPECT_TRUE(p.asking(c));
                }
                EXPECT_EQ(p.new_beeps(), c.rule == Outside::asked_again ? 0u : 1u);
                if (c.slot != nullptr) {
                    EXPECT_EQ(c.slot(p.s), kUntouched);
                }
                break;
            case Outside::held_to_the_limit:
                if (font_loaded()) {
                    EXPECT_FALSE(p.asking(c));
                }
                EXPECT_EQ(p.new_beeps(), 1u);
                EXPECT_EQ(c.slot(p.s), c.limit);
                break;
            case Outside::taken:
                if (font_loaded()) {
                    EXPECT_FALSE(p.asking(c));
                }
                EXPECT_EQ(p.new_beeps(), 0u);
                EXPECT_EQ(c.slot(p.s), read_number(c.outside));
                break;
        }
    }
}

TEST(NumberPrompt, ZeroOrAnEmptyFieldCancelsOnlyWhereItMeansNothing) {
    for (const PromptCase& c : kPrompts) {
        for (const char* typed : {"0 <Enter>", "<Enter>"}) {
            SCOPED_TRACE(std::string(c.name) + ", " + typed);
            PromptProgram p(c, typed);
            EXPECT_EQ(p.new_beeps(), 0u);
            if (font_loaded()) {
                EXPECT_FALSE(p.asking(c));
            }
            if (c.zero_cancels) {
                EXPECT_TRUE(box_as_before(p.s.screen, p.before));
            } else {
                EXPECT_EQ(c.slot(p.s), 0.0);  // taken as the number 0
            }
        }
    }
}

}  // namespace
}  // namespace kalvero
