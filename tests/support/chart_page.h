#pragma once

// The pages and boxes drawn over the chart until a key: the screen while one waits, and the
// lines it shows.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/graphics/colours.h"
#include "platform/graphics/screen.h"
#include "platform/headless/key_script.h"
#include "support/screen_text.h"

namespace kalvero::testing {

struct PageLine {
    int row;
    int column;
    std::string text;
};

// A page's title (rows 2 and 3) and its exit prompt (row 24) are white, its body light grey.
inline void expect_page_lines(const Screen& screen, const std::vector<PageLine>& lines) {
    for (const PageLine& line : lines)
        EXPECT_TRUE(shows_text(screen, line.row, line.column, line.text,
                               line.row <= 3 || line.row == 24 ? kWhite : kLightGrey))
            << line.text;
}

// Types `keys`, whose <Shot:...> marks the moment the page waits for its key, and gives the
// screen at that moment (none when no shot was taken).
template <typename TypingProgram>
std::optional<Screen> screen_at_shot(TypingProgram& p, const std::string& keys) {
    std::optional<Screen> during;
    p.h.platform.on_output = [&](OutputKind, const std::string&) { during = p.s.screen; };
    p.type(keys);
    return during;
}

}  // namespace kalvero::testing
