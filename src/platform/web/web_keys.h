#pragma once

#include <string>
#include <string_view>

namespace kalvero {

// A key press as a page sees it: the key's value ("a", "Enter", "ArrowUp", "F6"), its
// physical position ("KeyA", "Numpad8", "F6") and the modifiers held.
struct BrowserKeyPress {
    std::string_view key;
    std::string_view code;
    bool ctrl = false;
    bool alt = false;
    bool shift = false;
    bool meta = false;
};

// What the program makes of a press in the page.
struct BrowserKeyAction {
    enum class Kind {
        none,          // not a key of the program: the browser keeps it
        key,           // `poll` is the poll result
        function_key,  // F1..F10, queued as a pending function key
        picture,       // F12: a picture of the screen, downloaded
    };
    Kind kind = Kind::none;
    std::string poll;
    int function_key = 0;
    // The browser's own action for the press (find, save page, reload ...) is stopped.
    [[nodiscard]] bool taken() const { return kind != Kind::none; }
};

// The program's reading of a press: control keys, extended keys, code-page-437 characters,
// and ctrl with a letter; alt with a letter types ctrl with that letter, the alternative for
// the ctrl keys the browser keeps for itself (ctrl-W, ctrl-T, ctrl-N).
[[nodiscard]] BrowserKeyAction browser_key_action(const BrowserKeyPress& press);

// How the page of added keys names a key ("<ctrl-T>") where the browser keeps it: the
// alternative ("<alt-T>"); any other name is given back as it is.
[[nodiscard]] std::string_view browser_key_name(std::string_view name);

}  // namespace kalvero
