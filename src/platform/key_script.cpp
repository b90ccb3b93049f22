#include "platform/key_script.h"

#include <charconv>
#include <map>

#include "platform/platform.h"

namespace kalvero {
namespace {

ScriptItem key_item(std::string key) {
    ScriptItem item;
    item.kind = ScriptItem::Kind::key;
    item.key = std::move(key);
    return item;
}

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
    return ec == std::errc{} && ptr == text.data() + text.size() && out >= 0 && out <= 100000000;
}

}  // namespace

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
        auto error = [&](std::string_view why) {
            return KeyScriptError{std::string(why) + " \"" + std::string(token) + "\" at token " +
                                  std::to_string(token_number)};
        };

        if (token.front() != '<') {
            for (char c : token) items.push_back(key_item(std::string(1, c)));
            continue;
        }
        if (token.size() < 3 || token.back() != '>') return error("malformed key name");
        const std::string_view name = token.substr(1, token.size() - 2);

        if (auto it = named_keys().find(name); it != named_keys().end()) {
            items.push_back(key_item(it->second));
        } else if (name.size() >= 2 && name[0] == 'F' && name.size() <= 3) {
            long n = 0;
            if (!parse_count(name.substr(1), n) || n < 1 || n > 10)
                return error("unknown key name");
            ScriptItem item;
            item.kind = ScriptItem::Kind::function_key;
            item.function_key = static_cast<int>(n);
            items.push_back(item);
        } else if (name.size() == 6 && name.substr(0, 5) == "Ctrl-" && name[5] >= 'A' &&
                   name[5] <= 'Z') {
            items.push_back(key_item(std::string(1, static_cast<char>(name[5] - 'A' + 1))));
        } else if (name == "Idle" || name.substr(0, 5) == "Idle:") {
            long n = 1;
            if (name.size() > 4 && !parse_count(name.substr(5), n))
                return error("bad idle count in");
            // One item for the whole run: a long idle must not cost memory per poll.
            ScriptItem item;
            item.kind = ScriptItem::Kind::idle;
            item.idle_polls = n;
            if (n > 0) items.push_back(item);
        } else if (auto colon = name.find(':'); colon != std::string_view::npos) {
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
                return error("unknown key name");
            if (path.empty()) return error("missing path in");
            item.path = std::string(path);
            items.push_back(item);
        } else {
            return error("unknown key name");
        }
    }
    return items;
}

}  // namespace kalvero
