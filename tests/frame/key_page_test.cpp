// ctrl-K: the page of the keys beyond the help screen, over the chart until any key.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "support/program.h"
#include "support/screen_text.h"

namespace kalvero {
namespace {

using testing::Program;
using testing::same_pixels;
using testing::shows_text;

struct PageLine {
    int row;
    int column;
    std::string text;
};

struct Language {
    char letter;
    std::vector<PageLine> lines;  // the title, key lines with the first and last, the exit prompt
};

const Language kLanguages[] = {
    {'E',
     {{2, 16, "KALVERO"},
      {3, 8, "keys beyond the help screen <?>"},
      {5, 4, "<ctrl-K>    ->  this page of the added keys"},
      {6, 4, "<ctrl-T>    ->  start impedance from a Touchstone file"},
      {12, 4, "<ctrl-Q>    ->  Q0 of the L or C at the marker *"},
      {13, 4, "<ctrl-L>    ->  power the network loses at fo"},
      {14, 4, "<ctrl-A>    ->  amplifier two-port: circles, matches"},
      {15, 4, "<F12>       ->  picture of the screen (window only)"},
      {24, 15, "     press a key to exit"}}},
    {'I',
     {{2, 16, "KALVERO"},
      {3, 8, "tasti oltre la schermata di aiuto <?>"},
      {5, 4, "<ctrl-K>    ->  questa pagina dei tasti aggiunti"},
      {6, 4, "<ctrl-T>    ->  imp. da adattare da un file Touchstone"},
      {12, 4, "<ctrl-Q>    ->  Q0 della L o C all'elemento *"},
      {13, 4, "<ctrl-L>    ->  potenza persa dalla rete a fo"},
      {14, 4, "<ctrl-A>    ->  doppio bipolo: cerchi, adattamenti"},
      {15, 4, "<F12>       ->  immagine dello schermo (solo finestra)"},
      {24, 15, "premere un tasto per uscire"}}},
};

TEST(KeyPage, CtrlKShowsThePageAndAnyKeyPutsBackEveryPixel) {
    for (const Language& language : kLanguages) {
        // A tuning key, an arrow and ctrl-K itself would each change the screen if the main
        // loop got them after the page.
        for (const std::string closing_key : {"x", "<Esc>", "<Up>", "A", "<Ctrl-K>", "q"}) {
            SCOPED_TRACE(std::string(1, language.letter) + " closed by " + closing_key);
            Program p;
            p.s.language = language.letter;
            p.type("I I 25 <Enter> X 10 <Enter>");
            const Screen before = p.s.screen;
            const PainterState painter_before = p.s.painter.state();
            std::optional<Screen> during;
            p.h.platform.on_output = [&](OutputKind, const std::string&) { during = p.s.screen; };

            p.type("<Ctrl-K> <Shot:page> " + closing_key);

            ASSERT_TRUE(during.has_value());
            for (const PageLine& line : language.lines)
                EXPECT_TRUE(shows_text(*during, line.row, line.column, line.text,
                                       line.row <= 3 || line.row == 24 ? kWhite : kLightGrey))
                    << line.text;
            // The side panel stays as it was under the page.
            EXPECT_TRUE(same_pixels(*during, before, 471, 0, 639, 349));
            EXPECT_TRUE(same_pixels(p.s.screen, before, 0, 0, 639, 349));
            EXPECT_EQ(p.s.screen.palette(), before.palette());
            EXPECT_EQ(p.s.painter.state(), painter_before);
            EXPECT_EQ(p.s.net.tuned_element, 0);
            EXPECT_FALSE(p.s.frame.quit_confirmed);
        }
    }
}

TEST(KeyPage, AFunctionKeyPressedOnThePageRunsOnTheRestoredChart) {
    Program on_page;
    const Screen before = on_page.s.screen;
    std::optional<Screen> during;
    on_page.h.platform.on_output = [&](OutputKind, const std::string&) {
        during = on_page.s.screen;
    };
    on_page.type("<Ctrl-K> <F9> <Shot:page> x");

    Program without_page;
    without_page.type("<F9>");

    ASSERT_TRUE(during.has_value());
    // While the page waits the start is not set (its read-outs in the side panel are as
    // before); afterwards F9 has set it at the cursor, marker and read-outs, exactly as it
    // does without the page.
    EXPECT_TRUE(same_pixels(*during, before, 471, 0, 639, 349));
    EXPECT_FALSE(same_pixels(on_page.s.screen, before, 0, 0, 639, 349));
    EXPECT_TRUE(same_pixels(on_page.s.screen, without_page.s.screen, 0, 0, 639, 349));
}

}  // namespace
}  // namespace kalvero
