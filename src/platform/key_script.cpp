/*
 * Turns the text of a key script into a flat list of items, or into one message about the first
 * thing wrong with it. The outer loop cuts the text into tokens at whitespace, and the inner loop
 * takes a token apart into plain characters and bracketed names. Names are resolved by a helper
 * that knows nothing of tokens and yields an item, an error phrase or neither; the loop adds the
 * quoted name and token number to the phrase.
 */
#include "platform/key_script.h"

#include <charconv>
#include <map>
#include <optional>

#include "platform/platform.h"

namespace kalvero {
namespace {

ScriptItem key_item(std::string key) {
    ScriptItem item;
    item.kind = ScriptItem::Kind::key;
    item.key = std::move(key);
    return item;
}

// Built on the first call and then shared. Names match by exact case. Space and Lt are needed
// because those two characters cannot stand for themselves in a script.
const std::map<std::string, std::string, std::less<>>& named_keys() {
    static const std::map<std::string, std::string, std::less<>> keys = {
        {"Enter", "\r"},
        {"Esc", "\x1b"},
        {"Tab", "\t"},
        {"Backspace", "\b"},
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

bool parse_count(std::string_view text, long& out) {
    if (text.empty()) return false;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    // The whole text must be digits: "5x" stops early and fails the pointer test, while "-1"
    // parses but fails the range test.
    return ec == std::errc{} && ptr == text.data() + text.size() && out >= 0 && out <= 100000000;
}

// The item a key name (the text between "<" and ">") stands for, or why it stands for none.
// An idle of zero polls stands for no item.
struct NamedItem {
    std::optional<ScriptItem> item;
    // Null means no error. The phrase is continued by the name, as in: bad idle count in
    // "<Idle:x>" at token 3.
    const char* error = nullptr;
};

NamedItem named_item(std::string_view name) {
    if (auto it = named_keys().find(name); it != named_keys().end()) return {key_item(it->second)};
    if (name.size() >= 2 && name[0] == 'F' && name.size() <= 3) {
        long n = 0;
        if (!parse_count(name.substr(1), n) || n < 1 || n > 10) return {{}, "unknown key name"};
        ScriptItem item;
        item.kind = ScriptItem::Kind::function_key;
        item.function_key = static_cast<int>(n);
        return {item};
    }
    // The letter's place in the alphabet is the key code: A gives 1, Z gives 26, and M gives 13,
    // the same key as Enter.
    if (name.size() == 6 && name.substr(0, 5) == "Ctrl-" && name[5] >= 'A' && name[5] <= 'Z')
        return {key_item(std::string(1, static_cast<char>(name[5] - 'A' + 1)))};
    if (name == "Idle" || name.substr(0, 5) == "Idle:") {
        long n = 1;
        if (name.size() > 4 && !parse_count(name.substr(5), n)) return {{}, "bad idle count in"};
        if (n == 0) return {};
        // One item for the whole run: a long idle must not cost memory per poll.
        ScriptItem item;
        item.kind = ScriptItem::Kind::idle;
        item.idle_polls = n;
        return {item};
    }
    // The first colon splits the name, so a path may hold more of them: "Shot:a:b" has the path
    // "a:b".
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

// "50<Enter>" gives three key items: "5", "0" and "\r". An error discards the items read before
// it.
std::variant<std::vector<ScriptItem>, KeyScriptError> parse_key_script(std::string_view text) {
    std::vector<ScriptItem> items;
    std::size_t pos = 0;
    int token_number = 0;
    auto is_space = [](char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
    };
    while (pos < text.size()) {
        while (pos < text.size() && is_space(text[pos])) ++pos;
        if (pos >= text.size()) break;
        std::size_t end = pos;
        while (end < text.size() && !is_space(text[end])) ++end;
        const std::string_view token = text.substr(pos, end - pos);
        pos = end;
        ++token_number;
        // Plain characters are keys; a "<" begins a key name, which ends at the next ">".
        for (std::size_t at = 0; at < token.size();) {
            if (token[at] != '<') {
                items.push_back(key_item(std::string(1, token[at++])));
                continue;
            }
            const std::size_t close = token.find('>', at + 1);
            const std::string_view named =
                token.substr(at, close == std::string_view::npos ? close : close + 1 - at);
            auto error = [&](std::string_view why) {
                return KeyScriptError{std::string(why) + " \"" + std::string(named) +
                                      "\" at token " + std::to_string(token_number)};
            };
            // Catches "<>" and a name with no closing bracket. Whitespace ends a token even inside
            // brackets, so "<Shot:a b>" fails here as "<Shot:a".
            if (named.size() < 3 || named.back() != '>') return error("malformed key name");
            const NamedItem n = named_item(named.substr(1, named.size() - 2));
            if (n.error) return error(n.error);
            if (n.item) items.push_back(*n.item);
            at += named.size();
        }
    }
    return items;
}

}  // namespace kalvero
