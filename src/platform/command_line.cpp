/*
 * Turns the argument list into a CommandLine, or into a CommandLineError at the first argument it
 * cannot accept, and holds the usage text. One loop walks the arguments: switches and --keys-text
 * are matched by name, while the options that take a file go through the kValueOptions table.
 * Rules that span several options are checked after the loop, so they hold in whatever order the
 * options come. Paths are only stored here, not opened.
 */
#include "platform/command_line.h"

#include <array>

#include "platform/printer_pipe.h"

namespace kalvero {
namespace {

// Pairs an option's spelling with the CommandLine string it fills, so that one piece of code in
// the loop serves every row of the table.
struct ValueOption {
    std::string_view name;
    std::string CommandLine::*target;
};

// A further file option needs a row here, a field in CommandLine and a larger array size. The
// field must start out empty, because the loop takes a non-empty one as a sign that the option was
// given before.
constexpr std::array<ValueOption, 5> kValueOptions{{
    {"--keys", &CommandLine::keys_file},
    {"--screenshot", &CommandLine::screenshot_path},
    {"--text", &CommandLine::text_path},
    {"--state", &CommandLine::state_path},
    {"--printer", &CommandLine::printer_path},
}};

}  // namespace

std::variant<CommandLine, CommandLineError> parse_command_line(
    std::span<const std::string_view> args) {
    CommandLine cl;
    auto fail = [](std::string message) { return CommandLineError{std::move(message)}; };
    bool seen_headless = false, seen_keys_text = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        std::string_view name = arg;
        // Unset is not the same as empty: "--keys-text=" gives an empty script, while
        // "--keys-text" alone takes the next argument.
        std::optional<std::string_view> inline_value;
        if (arg.starts_with("--")) {
            // Only the first "=" splits, so "--text=a=b" gives the name "--text" and the value
            // "a=b".
            if (auto eq = arg.find('='); eq != std::string_view::npos) {
                name = arg.substr(0, eq);
                inline_value = arg.substr(eq + 1);
            }
        }
        // The value of an option: after "=", or the next argument.
        auto take_value =
            [&](std::string_view option) -> std::variant<std::string, CommandLineError> {
            if (inline_value) return std::string(*inline_value);
            if (i + 1 >= args.size()) return fail(std::string(option) + " needs a value");
            // Moves i on, so that the loop does not read the value as an option. Whatever stands
            // there is taken, even with a leading dash: "--text --state" stores "--state" as the
            // path.
            return std::string(args[++i]);
        };

        if (name == "--help" || name == "-h" || name == "--version" || name == "--headless") {
            if (inline_value) return fail(std::string(name) + " takes no value");
            if (name == "--headless") {
                if (seen_headless) return fail("--headless given twice");
                seen_headless = cl.headless = true;
            } else if (name == "--version") {
                cl.version = true;
            } else {
                cl.help = true;
            }
            continue;
        }
        if (name == "--keys-text") {
            if (seen_keys_text) return fail("--keys-text given twice");
            auto value = take_value(name);
            if (auto* e = std::get_if<CommandLineError>(&value)) return *e;
            cl.keys_text = std::get<std::string>(value);
            seen_keys_text = true;
            continue;
        }
        const ValueOption* option = nullptr;
        for (const auto& o : kValueOptions)
            if (o.name == name) option = &o;
        if (!option) {
            // The message quotes the whole argument, any "=" part included; a lone "-" counts as
            // an unknown option too.
            if (arg.starts_with("-")) return fail("unknown option " + std::string(arg));
            return fail("unexpected argument " + std::string(arg));
        }
        std::string& target = cl.*(option->target);
        // A set field is never empty, since an empty value is refused below. Checking before
        // take_value reports a repeat even when its value is missing as well.
        if (!target.empty()) return fail(std::string(name) + " given twice");
        auto value = take_value(name);
        if (auto* e = std::get_if<CommandLineError>(&value)) return *e;
        target = std::get<std::string>(value);
        if (target.empty()) return fail(std::string(name) + " needs a file name");
        // The split only shows whether a command is left after "|"; the stored path keeps the "|"
        // and the unsplit text.
        if (option->target == &CommandLine::printer_path && target.starts_with('|') &&
            split_command(std::string_view(target).substr(1)).empty())
            return fail("--printer needs a command after \"|\"");
    }
    // Help and version skip the combination rules below, so "--help --keys f" succeeds without
    // --headless; errors met in the loop have already returned.
    if (cl.help || cl.version) return cl;
    // keys_text is tested for being present, not for its content, so an empty script needs
    // --headless too.
    if (!cl.headless && (!cl.keys_file.empty() || cl.keys_text))
        return fail("--keys and --keys-text need --headless");
    if (!cl.keys_file.empty() && cl.keys_text)
        return fail("give either --keys or --keys-text, not both");
    return cl;
}

// The option names are written out again here, apart from the parser, so a new or renamed option
// has to be changed in both places.
std::string usage_text() {
    return "usage: kalvero [options]                     open the window\n"
           "       kalvero --headless [--keys FILE | --keys-text TEXT] [options]\n"
           "  --headless          no window: keys come from a key script; the run ends at a\n"
           "                      confirmed quit or 2000 polls after the script is used up\n"
           "  --keys FILE         the key script, from a file\n"
           "  --keys-text TEXT    the key script, given as one argument\n"
           "  --screenshot FILE   at the end, write the screen as a 640 x 350 PNG\n"
           "  --text FILE         at the end, write the 25 text rows (UTF-8)\n"
           "  --state FILE        at the end, write the program state as JSON\n"
           "  --printer FILE      printed bytes go to FILE (default: a new\n"
           "                      kalvero-print-NNN.prn per window job; none headless)\n"
           "  --printer '|CMD'    each print job is piped to CMD (split at blanks, no shell)\n"
           "  --help, --version   show this text, or the version\n"
           "Key script: tokens separated by white space; text types its characters (50.5 is\n"
           "four keys), names in angle brackets may be glued to it (50<Enter>):\n"
           "  <Enter> <Esc> <Tab> <Backspace> <Space> <Lt> <Gt>     named keys\n"
           "  <Up> <Down> <Left> <Right> <Home> <End> <PgUp> <PgDn> <Ins> <Del>\n"
           "  <Ctrl-A> ... <Ctrl-Z>   <F1> ... <F10>   <Idle> <Idle:N> (empty polls)\n"
           "  <Shot:PATH> <Text:PATH> <State:PATH>   write a dump at that moment\n"
           "  <F12>   the window's picture key: the screen to the next kalvero-NNN.png\n"
           "Exit status: 0 after a normal end, 1 when the window cannot be opened or an\n"
           "output cannot be written, 2 for a bad command line or key script.\n"
           "See kalvero(1) for the keys of the program and the files it reads and writes.\n";
}

}  // namespace kalvero
