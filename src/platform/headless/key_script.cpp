/*
 * Reads a text script into ScriptItems, one at a time. KeyScriptReader splits the text at white
 * space, makes a key item of each plain character and passes each name in angle brackets to
 * named_item(). at_end() fetches one item ahead and next() hands it out, so at_end() can be called
 * repeatedly without losing anything. The first error ends the reading, and check_key_script()
 * finds it by running through a whole script.
 */
#include "platform/headless/key_script.h"

#include <charconv>
#include <map>
#include <optional>

#include "platform/api/keys.h"

namespace kalvero {
namespace {

ScriptItem key_item(std::string key) {
    ScriptItem item;
    item.kind = ScriptItem::Kind::key;
    item.key = std::move(key);
    return item;
}

// Built on the first call. The transparent comparison lets find() take a string_view without
// making a string.
const std::map<std::string, std::string, std::less<>>& named_keys() {
    static const std::map<std::string, std::string, std::less<>> keys = {
        {"Enter", key_text(keys::kEnter)},
        {"Esc", key_text(keys::kEsc)},
        {"Tab", key_text(keys::kTab)},
        {"Backspace", key_text(keys::kBackspace)},
        {"Space", " "},
        {"Lt", "<"},
        {"Gt", ">"},
        {"Up", extended_key(scan::kUp)},
        {"Down", extended_key(scan::kDown)},
        {"Left", extended_key(scan::kLeft)},
        {"Right", extended_key(scan::kRight)},
        {"Home", extended_key(scan::kHome)},
        {"End", extended_key(scan::kEnd)},
        {"PgUp", extended_key(scan::kPgUp)},
        {"PgDn", extended_key(scan::kPgDn)},
        {"Ins", extended_key(scan::kIns)},
        {"Del", extended_key(scan::kDel)},
    };
    return keys;
}

// Accepts a whole number from 0 to 100000000 with nothing after it. "12x" fails although
// from_chars reads the 12, so `out` may have changed even when the result is false.
bool parse_count(std::string_view text, long& out) {
    if (text.empty()) return false;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc{} && ptr == text.data() + text.size() && out >= 0 && out <= 100000000;
}

// The item a key name (the text between "<" and ">") stands for, or why it stands for none.
// An idle of zero polls stands for no item.
struct NamedItem {
    std::optional<ScriptItem> item;
    // The start of a message; read_item() adds the quoted name and the token number.
    const char* error = nullptr;
};

NamedItem named_item(std::string_view name) {
    if (auto it = named_keys().find(name); it != named_keys().end()) return {key_item(it->second)};
    // Must come before the function keys, whose range of 1 to 10 would refuse it.
    if (name == "F12") {
        ScriptItem item;
        item.kind = ScriptItem::Kind::picture;
        return {item};
    }
    // "F10" gives 10 and "F11" is an error; a lone "F" falls through to the last return.
    if (name.size() >= 2 && name[0] == 'F' && name.size() <= 3) {
        long n = 0;
        if (!parse_count(name.substr(1), n) || n < 1 || n > 10) return {{}, "unknown key name"};
        ScriptItem item;
        item.kind = ScriptItem::Kind::function_key;
        item.function_key = static_cast<int>(n);
        return {item};
    }
    if (name.size() == 6 && name.substr(0, 5) == "Ctrl-" && name[5] >= 'A' && name[5] <= 'Z')
        return {key_item(key_text(keys::ctrl(name[5])))};
    if (name == "Idle" || name.substr(0, 5) == "Idle:") {
        long n = 1;
        // A bare "Idle" keeps the default of one poll, while "Idle:" has an empty count and fails.
        if (name.size() > 4 && !parse_count(name.substr(5), n)) return {{}, "bad idle count in"};
        // Neither item nor error: read_item() takes this as nothing to return and reads on.
        if (n == 0) return {};
        // One item for the whole run: a long idle must not cost memory per poll.
        ScriptItem item;
        item.kind = ScriptItem::Kind::idle;
        item.idle_polls = n;
        return {item};
    }
    // Split at the first colon, so a path may hold further colons. It cannot hold white space or
    // ">", which end the token or the name before this point.
    if (auto colon = name.find(':'); colon != std::string_view::npos) {
        const std::string_view kind = name.substr(0, colon);
        const std::string_view path = name.substr(colon + 1);
        ScriptItem item;
        item.kind = ScriptItem::Kind::output;
        if (kind == "Shot")
            item.output = OutputKind::screenshot;
        else if (kind == "Text")
            item.output = OutputKind::text;
        else if (kind == "State")
            item.output = OutputKind::state;
        else
            return {{}, "unknown key name"};
        if (path.empty()) return {{}, "missing path in"};
        item.path = std::string(path);
        return {item};
    }
    return {{}, "unknown key name"};
}

}  // namespace

KeyScriptReader::KeyScriptReader(std::string text) : text_(std::move(text)) {}

bool KeyScriptReader::at_end() {
    // Reads only when nothing is waiting and no error is set, so asking again does not skip an
    // item. The call may itself set the error.
    if (!lookahead_ && !error_) lookahead_ = read_item();
    return !lookahead_;
}

std::optional<ScriptItem> KeyScriptReader::next() {
    if (at_end()) return std::nullopt;
    std::optional<ScriptItem> item = std::move(lookahead_);
    // A moved-from optional still holds a value; without the reset, at_end() would never read on.
    lookahead_.reset();
    return item;
}

std::optional<ScriptItem> KeyScriptReader::read_item() {
    auto is_space = [](char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
    };
    // Taken anew on each call, because a stored view could dangle once the reader is moved.
    const std::string_view text = text_;
    for (;;) {
        // The current token is used up. One token can give several items: "ab<Enter>" gives a, b
        // and then the Enter key.
        if (at_ >= token_end_) {
            // The next token.
            std::size_t pos = token_end_;
            while (pos < text.size() && is_space(text[pos])) ++pos;
            if (pos >= text.size()) return std::nullopt;
            std::size_t end = pos;
            while (end < text.size() && !is_space(text[end])) ++end;
            at_ = pos;
            token_end_ = end;
            ++token_number_;
        }
        // Plain characters are keys; a "<" begins a key name, which ends at the next ">".
        if (text[at_] != '<') return key_item(std::string(1, text[at_++]));
        const std::string_view token = text.substr(at_, token_end_ - at_);
        const std::size_t close = token.find('>', 1);
        // Without a closing ">" the rest of the token is kept, so that the message can quote it.
        const std::string_view named =
            token.substr(0, close == std::string_view::npos ? close : close + 1);
        auto fail = [&](std::string_view why) {
            error_ = KeyScriptError{std::string(why) + " \"" + std::string(named) + "\" at token " +
                                    std::to_string(token_number_)};
            // Both positions go to the end of the text, leaving nothing to read after an error.
            at_ = token_end_ = text.size();
            return std::nullopt;
        };
        // Three characters are the least that hold a name, so "<>" is refused here.
        if (named.size() < 3 || named.back() != '>') return fail("malformed key name");
        NamedItem n = named_item(named.substr(1, named.size() - 2));
        if (n.error) return fail(n.error);
        // Moves past the name only, so characters right after the ">" are read next as keys.
        at_ += named.size();
        if (n.item) return std::move(n.item);
    }
}

std::optional<KeyScriptError> check_key_script(std::string_view text) {
    KeyScriptReader reader{std::string(text)};
    // next() gives nothing both at the end and at an error, so error() afterwards tells which it
    // was.
    while (reader.next()) {
    }
    return reader.error();
}
}  // namespace kalvero
