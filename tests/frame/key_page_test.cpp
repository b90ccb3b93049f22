// ctrl-K: the page of the keys beyond the help screen, over the chart until any key.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "frame/help.h"
#include "platform/headless/headless.h"
#include "platform/web/web_keys.h"
#include "support/chart_page.h"
#include "support/program.h"
#include "support/screen_text.h"

namespace kalvero {
namespace {

using testing::expect_page_lines;
using testing::PageLine;
using testing::Program;
using testing::same_pixels;
using testing::screen_at_shot;
using testing::shows_text;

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
      {12, 4, "<ctrl-B>    ->  least worst SWR over a band"},
      {13, 4, "<ctrl-Q>    ->  Q0 of the L or C at the marker *"},
      {14, 4, "<ctrl-L>    ->  power the network loses at fo"},
      {15, 4, "<ctrl-A>    ->  amplifier two-port: circles, matches"},
      {16, 4, "<F12>       ->  picture of the screen (window only)"},
      {24, 15, "     press a key to exit"}}},
    {'I',
     {{2, 16, "KALVERO"},
      {3, 8, "tasti oltre la schermata di aiuto <?>"},
      {5, 4, "<ctrl-K>    ->  questa pagina dei tasti aggiunti"},
      {6, 4, "<ctrl-T>    ->  imp. da adattare da un file Touchstone"},
      {12, 4, "<ctrl-B>    ->  SWR peggiore minimo su una banda"},
      {13, 4, "<ctrl-Q>    ->  Q0 della L o C all'elemento *"},
      {14, 4, "<ctrl-L>    ->  potenza persa dalla rete a fo"},
      {15, 4, "<ctrl-A>    ->  doppio bipolo: cerchi, adattamenti"},
      {16, 4, "<F12>       ->  immagine dello schermo (solo finestra)"},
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

            const std::optional<Screen> during =
                screen_at_shot(p, "<Ctrl-K> <Shot:page> " + closing_key);

            ASSERT_TRUE(during.has_value());
            expect_page_lines(*during, language.lines);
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
    const std::optional<Screen> during = screen_at_shot(on_page, "<Ctrl-K> <F9> <Shot:page> x");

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

// A front end that cannot have some keys, as the browser page: the page names the keys it
// takes instead, and the others as they are.
struct PagePlatform : HeadlessPlatform {
    std::string_view key_name(std::string_view name) const override {
        return browser_key_name(name);
    }
};

TEST(KeyPage, NamesTheFrontEndsAlternativeOfAKeyItCannotHave) {
    PagePlatform platform;
    State s(platform);
    s.language = 'E';
    show_key_page(s);
    EXPECT_TRUE(
        shows_text(s.screen, 5, 4, "<ctrl-K>    ->  this page of the added keys", kLightGrey));
    EXPECT_TRUE(shows_text(s.screen, 6, 4, "<alt-T>     ->  start impedance from a Touchstone file",
                           kLightGrey));
    EXPECT_TRUE(shows_text(s.screen, 8, 4, "<alt-W>     ->", kLightGrey));
}

}  // namespace
}  // namespace kalvero
