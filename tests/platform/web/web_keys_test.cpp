/*
 * Feeds browser key presses to browser_key_action and checks the action that comes back: text for
 * the poll, a function key number, a picture request, or nothing, which leaves the key to the
 * browser. One table holds the presses, and one loop compares the fields that matter for the
 * expected kind. A second test checks how printed key names change where alt stands in for ctrl.
 */
#include "platform/web/web_keys.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/api/keys.h"

namespace kalvero {
namespace {

using Kind = BrowserKeyAction::Kind;

// The press is filled by position: the character or key name, the physical key code, then the
// flags for ctrl, alt, shift and the system key. Trailing flags may be left out.
struct Case {
    const char* what;
    BrowserKeyPress press;
    Kind kind;
    std::string poll;  // for Kind::key
    // Compared only for Kind::function_key, so the default lets other rows omit it.
    int function_key = 0;
};

TEST(BrowserKeys, EachPressBecomesThePollResultOfTheWindow) {
    // A ctrl letter is numbered from A by its physical key: KeyS is the 19th letter and gives
    // 0x13, and KeyY gives 0x19 even where the layout prints z. Ctrl and alt together count as
    // AltGr, so the character decides: @ is text, while the euro sign has no byte in code page 437
    // and gives none.
    const Case cases[] = {
        {"a letter", {"a", "KeyA"}, Kind::key, "a"},
        {"shift gives the capital", {"A", "KeyA", false, false, true}, Kind::key, "A"},
        {"a sign the layout makes", {"#", "Digit3", false, false, true}, Kind::key, "#"},
        {"space", {" ", "Space"}, Kind::key, " "},
        {"a code-page-437 letter", {"\xc3\xa0", "Quote"}, Kind::key, "\x85"},
        {"Enter", {"Enter", "Enter"}, Kind::key, "\r"},
        {"keypad Enter", {"Enter", "NumpadEnter"}, Kind::key, "\r"},
        {"Esc", {"Escape", "Escape"}, Kind::key, "\x1b"},
        {"Backspace", {"Backspace", "Backspace"}, Kind::key, "\b"},
        {"Tab", {"Tab", "Tab"}, Kind::key, "\t"},
        {"an arrow", {"ArrowUp", "ArrowUp"}, Kind::key, extended_key(scan::kUp)},
        {"keypad 4, Num Lock off", {"ArrowLeft", "Numpad4"}, Kind::key, extended_key(scan::kLeft)},
        {"keypad 4, Num Lock on", {"4", "Numpad4"}, Kind::key, "4"},
        {"Page Down", {"PageDown", "PageDown"}, Kind::key, extended_key(scan::kPgDn)},
        {"Delete", {"Delete", "Delete"}, Kind::key, extended_key(scan::kDel)},
        {"ctrl-S", {"s", "KeyS", true}, Kind::key, "\x13"},
        {"ctrl-S with Caps Lock", {"S", "KeyS", true}, Kind::key, "\x13"},
        {"ctrl by position on another layout", {"z", "KeyY", true}, Kind::key, "\x19"},
        {"alt-T for ctrl-T", {"t", "KeyT", false, true}, Kind::key, "\x14"},
        {"alt-W for ctrl-W", {"w", "KeyW", false, true}, Kind::key, "\x17"},
        {"ctrl with an arrow is the arrow",
         {"ArrowUp", "ArrowUp", true},
         Kind::key,
         extended_key(scan::kUp)},
        {"AltGr makes a character", {"@", "KeyQ", true, true}, Kind::key, "@"},
        {"F1", {"F1", "F1"}, Kind::function_key, "", 1},
        {"F10", {"F10", "F10"}, Kind::function_key, "", 10},
        {"F12 takes a picture", {"F12", "F12"}, Kind::picture, ""},
        {"F11 is the browser's", {"F11", "F11"}, Kind::none, ""},
        {"ctrl-F5 is the browser's", {"F5", "F5", true}, Kind::none, ""},
        {"ctrl with a digit is the browser's", {"1", "Digit1", true}, Kind::none, ""},
        {"alt with a digit is the browser's", {"1", "Digit1", false, true}, Kind::none, ""},
        {"ctrl-Tab is the browser's", {"Tab", "Tab", true}, Kind::none, ""},
        {"the system key's shortcuts", {"c", "KeyC", false, false, false, true}, Kind::none, ""},
        {"a lone modifier", {"Shift", "ShiftLeft", false, false, true}, Kind::none, ""},
        {"a dead key", {"Dead", "BracketLeft"}, Kind::none, ""},
        {"a character outside code page 437", {"\xe2\x82\xac", "KeyE", true, true}, Kind::none, ""},
    };
    for (const Case& c : cases) {
        const BrowserKeyAction a = browser_key_action(c.press);
        EXPECT_EQ(a.kind, c.kind) << c.what;
        // A picture or a function key counts as taken too, although neither carries poll text.
        EXPECT_EQ(a.taken(), c.kind != Kind::none) << c.what;
        if (c.kind == Kind::key) {
            EXPECT_EQ(a.poll, c.poll) << c.what;
        }
        if (c.kind == Kind::function_key) {
            EXPECT_EQ(a.function_key, c.function_key) << c.what;
        }
    }
}

TEST(BrowserKeys, TheKeyPageNamesTheAlternativeOfAKeyTheBrowserKeeps) {
    // These two names match the alt-T and alt-W rows of the table above, so the printed help and
    // the accepted keys have to change together.
    EXPECT_EQ(browser_key_name("<ctrl-T>"), "<alt-T>");
    EXPECT_EQ(browser_key_name("<ctrl-W>"), "<alt-W>");
    EXPECT_EQ(browser_key_name("<ctrl-D>"), "<ctrl-D>");
    EXPECT_EQ(browser_key_name("F12"), "F12");
}

}  // namespace
}  // namespace kalvero
