/*
 * Turns the program's arguments into a filled CommandLine, or into a CommandLineError with the
 * message for the first fault found. CLI11 only sorts the arguments: it gathers the typed text
 * into string lists, and the take functions turn the lists of the chosen subcommand into numbers,
 * choices and paths. Empty values are set apart before the parser runs, since it would lose them.
 * Leftover arguments, flags with values and repeated program options are checked next, help and
 * version then end the work early, and the rules between options come last.
 */
#include "app/command_line.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <tuple>
#include <vector>

#include "common/numbers.h"
#include "platform/printer/printer_pipe.h"
#include "synthesis/band_match.h"

namespace kalvero {
namespace {

using Values = std::vector<std::string>;

// A flag given bare records this mark; a flag given a value ("--headless=yes") records that
// value instead, which is refused. Nobody types the mark, a control character.
const std::string kBareFlag = "\x01";

// Half-way points of a sweep's last step are not frequencies anybody asked for; a point that
// misses the stop frequency by this fraction of a step is rounding and still counts.
constexpr double kStepRounding = 1e-9;

// Dividing the largest double by it gives about 1.8e302 MHz, the bound that take_sweep's message
// quotes.
constexpr double kHzPerMhz = 1e6;
// The largest frequency that is still a finite number of Hz.
constexpr double kMaxSweepMhz = std::numeric_limits<double>::max() / kHzPerMhz;

// Ties an option to the CommandLine member that takes its file name, so that one loop in
// parse_command_line serves them all.
struct FileOption {
    std::string_view name;
    std::string CommandLine::*target;
};

// The position counts: parse_command_line keeps the collected values and the parser's options in
// arrays with the same index. A name added here belongs in kValueOptionNames too, or its empty
// value after "=" is lost.
constexpr std::array<FileOption, 5> kFileOptions{{
    {"--keys", &CommandLine::keys_file},
    {"--screenshot", &CommandLine::screenshot_path},
    {"--text", &CommandLine::text_path},
    {"--state", &CommandLine::state_path},
    {"--printer", &CommandLine::printer_path},
}};

// Every option that takes a value, the program's and the subcommands'.
constexpr std::array<std::string_view, 18> kValueOptionNames{
    "--keys", "--screenshot", "--text", "--state",  "--printer",     "--keys-text",
    "--from", "--to",         "--step", "--format", "--load",        "--target",
    "--z0",   "--fo",         "--q",    "--write",  "--inductor-q0", "--capacitor-q0"};

// The flags, which take no value, not even an empty one.
constexpr std::array<std::string_view, 3> kFlagNames{"--headless", "--help", "--version"};

// What a flag given as "--flag=" records: the parser takes an empty value for none at all.
const std::string kEmptyValue = "\x02";

bool is_flag(std::string_view arg) {
    return std::find(kFlagNames.begin(), kFlagNames.end(), arg) != kFlagNames.end();
}

// The whole argument has to equal a name, so "--text=out.txt" does not count and goes to the
// parser in one piece.
bool takes_value(std::string_view arg) {
    return std::find(kValueOptionNames.begin(), kValueOptionNames.end(), arg) !=
           kValueOptionNames.end();
}

// The parser drops an empty value after "=", so that "--text=" would read as "--text" with
// no value at all. Such an argument is handed over as the option and an empty argument: the
// empty value is then refused for a file and is the empty script for --keys-text; a flag
// given "=" records a value that is refused. The value of an option given as the next
// argument is passed on untouched, whatever it looks like.
Values with_empty_values_apart(std::span<const std::string_view> args) {
    Values out;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        // An option takes the next argument along and the index steps over it. Without that, a key
        // script reading "--text=" would itself be split in two.
        if (takes_value(arg) && i + 1 < args.size()) {
            out.emplace_back(arg);
            out.emplace_back(args[++i]);
        } else if (arg.ends_with('=') && takes_value(arg.substr(0, arg.size() - 1))) {
            out.emplace_back(arg.substr(0, arg.size() - 1));
            out.emplace_back();
        } else if (arg.ends_with('=') && is_flag(arg.substr(0, arg.size() - 1))) {
            // "--headless=" gains the mark after its sign, which given_a_value then sees as
            // something other than kBareFlag.
            out.emplace_back(std::string(arg) + kEmptyValue);
        } else {
            out.emplace_back(arg);
        }
    }
    return out;
}

// Every occurrence is kept (TakeAll), so a repeated option shows as a list of more than one and
// the checks can word the refusal themselves. Each occurrence takes exactly one argument; a list
// option would otherwise swallow the file name that follows. The parser writes into values during
// the parse, so the list must outlive it.
CLI::Option* add_value(CLI::App& app, std::string_view name, Values& values) {
    return app.add_option(std::string(name), values)
        ->expected(1)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)
        ->allow_extra_args(false);
}

CLI::Option* add_flag(CLI::App& app, std::string_view names) {
    // Each name gets the mark as the value it records when given bare.
    std::string spec;
    // Works through the names comma by comma: "-h,--help" becomes "-h{mark},--help{mark}", the
    // form in which CLI11 is told what a bare flag records.
    for (std::string_view rest = names; !rest.empty();) {
        const std::size_t comma = rest.find(',');
        spec += std::string(rest.substr(0, comma)) + "{" + kBareFlag + "}";
        // The last name has no comma after it. Going on would add 1 to npos, which wraps to 0, and
        // the same name would come round forever.
        if (comma == std::string_view::npos) break;
        spec += ',';
        rest = rest.substr(comma + 1);
    }
    return app.add_flag(spec);
}

// One occurrence with a value is enough, even if the flag was also given bare. A flag that was not
// given has no results and passes.
bool given_a_value(const CLI::Option* flag) {
    const auto& results = flag->results();
    return std::any_of(results.begin(), results.end(),
                       [](const std::string& r) { return r != kBareFlag; });
}

// The parser's own words for an option without its value are "NAME: 1 required TEXT
// missing"; any other fault keeps its words.
std::string mismatch_message(const CLI::ParseError& e) {
    const std::string what = e.what();
    // The colon is part of the comparison because some names begin others: "--fo" would otherwise
    // claim a message about "--format".
    for (const std::string_view name : kValueOptionNames)
        if (what.starts_with(std::string(name) + ":")) return std::string(name) + " needs a value";
    return what;
}

// A frequency in MHz (or any other number) as typed: the whole text a finite number ("+"
// allowed in front).
std::optional<double> mhz_value(std::string_view text) {
    // std::from_chars takes a leading minus but no plus.
    if (text.starts_with('+')) text.remove_prefix(1);
    double v = 0.0;
    // Parsing must end exactly at the end of the text, so "50MHz", "50 " and an empty text are
    // refused. "inf" and "nan" do parse and are stopped by isfinite; "1e999" fails as out of
    // range.
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(v))
        return std::nullopt;
    return v;
}

// An impedance typed as "R,X" in ohm (blanks allowed around either number).
std::optional<Complex> impedance_value(std::string_view text) {
    // "50, -25" gives 50 and -25. The split is at the first comma, so in "50,1,2" the second part
    // is "1,2", which is no number, and the whole is refused.
    const std::size_t comma = text.find(',');
    if (comma == std::string_view::npos) return std::nullopt;
    auto trimmed = [](std::string_view part) {
        while (!part.empty() && part.front() == ' ') part.remove_prefix(1);
        while (!part.empty() && part.back() == ' ') part.remove_suffix(1);
        return part;
    };
    const std::optional<double> r = mhz_value(trimmed(text.substr(0, comma)));
    const std::optional<double> x = mhz_value(trimmed(text.substr(comma + 1)));
    if (!r || !x) return std::nullopt;
    return Complex{*r, *x};
}

// A subcommand, its own -h/--help and the file arguments it was given.
struct Command {
    // Both pointers belong to the parent CLI::App and are valid only as long as it lives.
    CLI::App* app = nullptr;
    CLI::Option* help = nullptr;
    Values files;
};

// The built-in help flag is removed because it would leave the parse by an exception; a plain flag
// is counted afterwards instead. The file argument is a list, so surplus names are collected and
// can be named in the message. The parser keeps a reference to c.files, so c must stay where it is
// until the parse is over.
void add_command(CLI::App& parent, Command& c, const char* name, const char* file_argument) {
    c.app = parent.add_subcommand(name);
    c.app->set_help_flag();
    c.help = add_flag(*c.app, "-h,--help");
    c.app->add_option(file_argument, c.files);
}

// The subcommands and their own options.
struct Subcommands {
    Command eval, sweep, design, match, twoport;
    // Typed text, one entry for each time the option was given: an empty list means not given,
    // while an empty entry means given with an empty value.
    Values match_from, match_to, match_points, match_format, match_write;
    Values tp_fo, tp_z0, tp_gain, tp_nf, tp_format;
    Values from, to, step, format, eval_format;
    Values load, target, z0, fo, q, design_format, write, inductor_q0, capacitor_q0;

    // A subcommand must be listed here to be found by parsed() and to have its help flag looked at
    // by parse_command_line.
    [[nodiscard]] std::array<const Command*, 5> all() const {
        return {&eval, &sweep, &design, &match, &twoport};
    }
    // The subcommand the command line named; null when it named none.
    [[nodiscard]] const Command* parsed() const {
        for (const Command* c : all())
            if (c->app->parsed()) return c;
        return nullptr;
    }
};

using Result = std::variant<CommandLine, CommandLineError>;

Result fail(std::string message) { return CommandLineError{std::move(message)}; }

// The one network file a subcommand takes.
std::optional<CommandLineError> take_network_file(std::string_view subcommand, const Values& files,
                                                  CommandLine& cl) {
    // A surplus name is reported before a missing one. An empty name, as from a quoted empty
    // argument, counts as missing.
    if (files.size() > 1) return CommandLineError{"unexpected argument " + files[1]};
    if (files.empty() || files[0].empty())
        return CommandLineError{std::string(subcommand) + " needs a network file"};
    cl.network_path = files[0];
    return std::nullopt;
}

std::optional<CommandLineError> take_sweep(const Subcommands& sub, CommandLine& cl) {
    struct Bound {
        std::string_view name;
        const Values& values;
        double SweepRange::*target;
    };
    // All three bounds are required, and are checked in this order, so the first one missing is
    // the one named.
    const Bound bounds[] = {{"--from", sub.from, &SweepRange::from_mhz},
                            {"--to", sub.to, &SweepRange::to_mhz},
                            {"--step", sub.step, &SweepRange::step_mhz}};
    for (const Bound& b : bounds) {
        const std::string name(b.name);
        if (b.values.empty()) return CommandLineError{"sweep needs " + name + " (MHz)"};
        if (b.values.size() > 1) return CommandLineError{name + " given twice"};
        const std::optional<double> v = mhz_value(b.values[0]);
        if (!v)
            return CommandLineError{name + " needs a number of MHz, not \"" + b.values[0] + "\""};
        cl.sweep.*b.target = *v;
    }
    if (!(cl.sweep.from_mhz > 0.0) || !(cl.sweep.to_mhz > 0.0))
        return CommandLineError{"a sweep's frequencies must be above 0 MHz"};
    if (cl.sweep.step_mhz == 0.0) return CommandLineError{"--step must not be 0"};
    // The step may be negative for a falling sweep: 30 to 10 by -5 gives 5 points. A count of 0
    // here means that the step leads away from the stop frequency, as a step of 0 has been refused
    // above.
    const long points = cl.sweep.point_count();
    if (points == 0)
        return CommandLineError{"--step " + sub.step[0] + " does not go from " + sub.from[0] +
                                " toward " + sub.to[0] + " MHz"};
    // The first and last points are the extremes of the sweep, so once the count is known to be in
    // range, testing those two for overflow covers the points between.
    if (points > kMaxSweepPoints)
        return CommandLineError{"the sweep would have more than " +
                                std::to_string(kMaxSweepPoints) + " points"};
    // A Touchstone file gives the frequencies in Hz, which must not overflow to infinity.
    if (!std::isfinite(cl.sweep.from_mhz * kHzPerMhz) ||
        !std::isfinite(cl.sweep.frequency(points - 1) * kHzPerMhz))
        return CommandLineError{"a sweep's frequencies must stay below " +
                                shortest_text(kMaxSweepMhz) + " MHz"};
    // Without --format the value already in cl.sweep_format stays.
    if (sub.format.size() > 1) return CommandLineError{"--format given twice"};
    if (!sub.format.empty()) {
        if (sub.format[0] == "csv")
            cl.sweep_format = SweepFormat::csv;
        else if (sub.format[0] == "s1p")
            cl.sweep_format = SweepFormat::s1p;
        else
            return CommandLineError{"--format takes csv or s1p, not \"" + sub.format[0] + "\""};
    }
    return std::nullopt;
}

// --format text|json of eval and design.
std::optional<CommandLineError> take_text_or_json(const Values& values, EvalFormat& format) {
    // Without the option, format keeps the value it came with.
    if (values.size() > 1) return CommandLineError{"--format given twice"};
    if (values.empty()) return std::nullopt;
    if (values[0] == "text")
        format = EvalFormat::text;
    else if (values[0] == "json")
        format = EvalFormat::json;
    else
        return CommandLineError{"--format takes text or json, not \"" + values[0] + "\""};
    return std::nullopt;
}

std::optional<CommandLineError> take_eval(const Subcommands& sub, CommandLine& cl) {
    return take_text_or_json(sub.eval_format, cl.eval_format);
}

// The one value of a design option, when given.
std::optional<CommandLineError> at_most_once(std::string_view name, const Values& values) {
    // An option that was not given passes. This has to run before the code that reads values[0],
    // which would quietly ignore a second value.
    if (values.size() > 1) return CommandLineError{std::string(name) + " given twice"};
    return std::nullopt;
}

// An "R,X" of a design end, its resistance above 0 ohm.
std::optional<CommandLineError> take_end(std::string_view name, const Values& values,
                                         std::optional<Complex>& end) {
    // Not given is no error here and leaves the end empty; a caller that needs it must test for
    // that first.
    if (values.empty()) return std::nullopt;
    const std::string option(name);
    end = impedance_value(values[0]);
    if (!end) return CommandLineError{option + " needs R,X in ohm, not \"" + values[0] + "\""};
    if (!(end->re > 0.0))
        return CommandLineError{option + " " + values[0] +
                                ": the resistance must be above 0 ohm, or nothing can match it"};
    return std::nullopt;
}

// A number above 0 of a design without a network file (Z0 in ohm, fo in MHz).
std::optional<CommandLineError> take_positive(std::string_view name, std::string_view unit,
                                              const Values& values, double& target) {
    // In contrast to take_end, a missing value is an error, so target is set whenever no error is
    // returned.
    const std::string option(name);
    if (values.empty())
        return CommandLineError{"design needs " + option + " (" + std::string(unit) +
                                ") or a network file"};
    const std::optional<double> v = mhz_value(values[0]);
    if (!v || !(*v > 0.0))
        return CommandLineError{option + " needs a number of " + std::string(unit) +
                                " above 0, not \"" + values[0] + "\""};
    target = *v;
    return std::nullopt;
}

std::optional<CommandLineError> take_design(const Subcommands& sub, CommandLine& cl) {
    const std::pair<std::string_view, const Values*> options[] = {
        {"--load", &sub.load},
        {"--target", &sub.target},
        {"--z0", &sub.z0},
        {"--fo", &sub.fo},
        {"--q", &sub.q},
        {"--write", &sub.write},
        {"--inductor-q0", &sub.inductor_q0},
        {"--capacitor-q0", &sub.capacitor_q0}};
    // --format is not in the table because take_text_or_json tests it for repeats itself.
    for (const auto& [name, values] : options)
        if (auto e = at_most_once(name, *values)) return e;
    DesignArguments& d = cl.design;
    if (sub.design.files.size() > 1)
        return CommandLineError{"unexpected argument " + sub.design.files[1]};
    if (!sub.design.files.empty()) {
        // More than one file was refused above and none is the other branch, so this can fail only
        // on an empty name.
        if (auto e = take_network_file("design", sub.design.files, cl)) return e;
        for (const auto& [name, values] : options)
            if ((name == "--load" || name == "--z0" || name == "--fo") && !values->empty())
                return CommandLineError{std::string(name) +
                                        " does not go with a network file, which gives it"};
    } else {
        // Tested here because take_end accepts a missing value.
        if (sub.load.empty())
            return CommandLineError{"design needs --load R,X (ohm) or a network file"};
        if (auto e = take_end("--load", sub.load, d.load_ohm)) return e;
        if (auto e = take_positive("--z0", "ohm", sub.z0, d.z0_ohm)) return e;
        if (auto e = take_positive("--fo", "MHz", sub.fo, d.fo_mhz)) return e;
    }
    // The target and the options after it go with either source of the load.
    if (auto e = take_end("--target", sub.target, d.target_ohm)) return e;
    if (!sub.q.empty()) {
        const std::optional<double> q = mhz_value(sub.q[0]);
        // A loaded Q of exactly 0 is accepted, while the Q0 values below must be above 0.
        if (!q || !(*q >= 0.0))
            return CommandLineError{"--q needs a loaded Q of 0 or more, not \"" + sub.q[0] + "\""};
        d.loaded_q = *q;
    }
    const std::pair<std::string_view, std::optional<double> DesignArguments::*> q0s[] = {
        {"--inductor-q0", &DesignArguments::inductor_q0},
        {"--capacitor-q0", &DesignArguments::capacitor_q0}};
    for (const auto& [name, target] : q0s) {
        // Any name but the first falls to the capacitor's list, so a third entry in q0s needs a
        // choice of its own here.
        const Values& values = name == "--inductor-q0" ? sub.inductor_q0 : sub.capacitor_q0;
        if (values.empty()) continue;
        const std::optional<double> q0 = mhz_value(values[0]);
        if (!q0 || !(*q0 > 0.0))
            return CommandLineError{std::string(name) + " needs a Q0 above 0, not \"" + values[0] +
                                    "\""};
        d.*target = *q0;
    }
    if (!sub.write.empty()) {
        if (sub.write[0].empty()) return CommandLineError{"--write needs a directory name"};
        d.write_dir = sub.write[0];
    }
    return take_text_or_json(sub.design_format, d.format);
}

std::optional<CommandLineError> take_match(const Subcommands& sub, CommandLine& cl) {
    if (auto e = take_network_file("match", sub.match.files, cl)) return e;
    MatchArguments& m = cl.match;
    const std::pair<std::string_view, const Values*> options[] = {{"--from", &sub.match_from},
                                                                  {"--to", &sub.match_to},
                                                                  {"--points", &sub.match_points},
                                                                  {"--write", &sub.match_write}};
    // Repeats are refused first, so everything below may look at the first entry alone.
    for (const auto& [name, values] : options)
        if (auto e = at_most_once(name, *values)) return e;
    const std::pair<std::string_view, double MatchArguments::*> bounds[] = {
        {"--from", &MatchArguments::from_mhz}, {"--to", &MatchArguments::to_mhz}};
    for (const auto& [name, target] : bounds) {
        const Values& values = name == "--from" ? sub.match_from : sub.match_to;
        const std::string option(name);
        if (values.empty()) return CommandLineError{"match needs " + option + " (MHz)"};
        const std::optional<double> v = mhz_value(values[0]);
        if (!v)
            return CommandLineError{option + " needs a number of MHz, not \"" + values[0] + "\""};
        m.*target = *v;
    }
    if (!sub.match_points.empty()) {
        const std::optional<double> n = mhz_value(sub.match_points[0]);
        // The range is tested on the double, before the cast, so the cast to long cannot overflow.
        // "10" and "1e1" are both taken as 10; "2.5" differs from its floor and is refused.
        if (!n || !(*n >= 1.0) || !(*n <= static_cast<double>(synthesis::kMaxBandPoints)) ||
            *n != std::floor(*n))
            return CommandLineError{"--points needs a whole number from 1 to " +
                                    std::to_string(synthesis::kMaxBandPoints) + ", not \"" +
                                    sub.match_points[0] + "\""};
        m.points = static_cast<long>(*n);
    }
    // Judges the band as a whole, so it comes after both ends and the point count are set; without
    // --points it sees the count already in m. An empty string means no objection.
    if (const std::string refusal = synthesis::band_refusal(m.from_mhz, m.to_mhz, m.points);
        !refusal.empty())
        return CommandLineError{refusal + " (--from " + sub.match_from[0] + " --to " +
                                sub.match_to[0] + ")"};
    if (!sub.match_write.empty()) {
        if (sub.match_write[0].empty()) return CommandLineError{"--write needs a file name"};
        m.write_path = sub.match_write[0];
    }
    return take_text_or_json(sub.match_format, m.format);
}

std::optional<CommandLineError> take_twoport(const Subcommands& sub, CommandLine& cl) {
    const std::pair<std::string_view, const Values*> options[] = {
        {"--fo", &sub.tp_fo}, {"--z0", &sub.tp_z0}, {"--gain", &sub.tp_gain}, {"--nf", &sub.tp_nf}};
    for (const auto& [name, values] : options)
        if (auto e = at_most_once(name, *values)) return e;
    TwoPortArguments& t = cl.twoport;
    // The path goes into the two-port's own arguments and not into network_path, hence the
    // separate tests in place of take_network_file.
    if (sub.twoport.files.size() > 1)
        return CommandLineError{"unexpected argument " + sub.twoport.files[1]};
    if (sub.twoport.files.empty() || sub.twoport.files[0].empty())
        return CommandLineError{"twoport needs a two-port Touchstone file"};
    t.path = sub.twoport.files[0];
    if (sub.tp_fo.empty()) return CommandLineError{"twoport needs --fo (MHz)"};
    const std::optional<double> fo = mhz_value(sub.tp_fo[0]);
    if (!fo || !(*fo > 0.0))
        return CommandLineError{"--fo needs a number of MHz above 0, not \"" + sub.tp_fo[0] + "\""};
    t.fo_mhz = *fo;
    // Optional: without it z0_ohm keeps the value it had.
    if (!sub.tp_z0.empty()) {
        const std::optional<double> z0 = mhz_value(sub.tp_z0[0]);
        if (!z0 || !(*z0 > 0.0))
            return CommandLineError{"--z0 needs a number of ohm above 0, not \"" + sub.tp_z0[0] +
                                    "\""};
        t.z0_ohm = *z0;
    }
    // Any finite number of dB is taken, negative ones included; an option not given leaves its
    // member untouched.
    for (const auto& [name, values, target] :
         {std::tuple{"--gain", &sub.tp_gain, &TwoPortArguments::gain_db},
          std::tuple{"--nf", &sub.tp_nf, &TwoPortArguments::nf_db}}) {
        if (values->empty()) continue;
        const std::optional<double> db = mhz_value((*values)[0]);
        if (!db)
            return CommandLineError{std::string(name) + " needs a number of dB, not \"" +
                                    (*values)[0] + "\""};
        t.*target = *db;
    }
    return take_text_or_json(sub.tp_format, t.format);
}

}  // namespace

long SweepRange::point_count() const {
    if (!std::isfinite(from_mhz) || !std::isfinite(to_mhz) || !std::isfinite(step_mhz) ||
        step_mhz == 0.0)
        return 0;
    // Signed: a falling range with a negative step gives a positive quotient, and a step in the
    // wrong direction a negative one. Equal ends give 0 steps, which is one point.
    const double steps = (to_mhz - from_mhz) / step_mhz;
    if (!(steps >= 0.0)) return 0;
    // Comes before the cast because a tiny step can make the quotient huge or infinite, which does
    // not fit a long. The returned number is then not the real count, only a value above the
    // limit.
    if (!(steps < static_cast<double>(kMaxSweepPoints))) return kMaxSweepPoints + 1;
    // From 0.1 to 0.7 by 0.1 the quotient is 5.999999999999999; the allowance lifts it to 6 and
    // gives 7 points, where a bare floor would lose 0.7. From 1 to 2 by 0.3 it is 3.33, which
    // gives 4 points, the last at 1.9.
    return static_cast<long>(std::floor(steps + kStepRounding)) + 1;
}

Result parse_command_line(std::span<const std::string_view> args) {
    CLI::App app{"kalvero"};
    // As in add_command, help must be a plain flag here, so that asking for it does not end the
    // parse by an exception.
    app.set_help_flag();
    // Arguments the parser does not know are collected and named by the checks below.
    app.allow_extras();
    CLI::Option* headless = add_flag(app, "--headless");
    CLI::Option* help = add_flag(app, "-h,--help");
    CLI::Option* version = add_flag(app, "--version");
    Values keys_text;
    CLI::Option* keys_text_option = add_value(app, "--keys-text", keys_text);
    // The parser holds references to these lists, to keys_text and to sub, so they are declared
    // before the parse and stay in this scope.
    std::array<Values, kFileOptions.size()> files;
    std::array<CLI::Option*, kFileOptions.size()> file_options{};
    for (std::size_t i = 0; i < kFileOptions.size(); ++i)
        file_options[i] = add_value(app, kFileOptions[i].name, files[i]);

    Subcommands sub;
    // A subcommand inherits allow_extras from its parent when it is added, so that setting has to
    // come before these calls.
    add_command(app, sub.eval, "eval", "network");
    add_value(*sub.eval.app, "--format", sub.eval_format);
    add_command(app, sub.sweep, "sweep", "network");
    add_value(*sub.sweep.app, "--from", sub.from);
    add_value(*sub.sweep.app, "--to", sub.to);
    add_value(*sub.sweep.app, "--step", sub.step);
    add_value(*sub.sweep.app, "--format", sub.format);
    add_command(app, sub.design, "design", "network");
    add_value(*sub.design.app, "--load", sub.load);
    add_value(*sub.design.app, "--target", sub.target);
    add_value(*sub.design.app, "--z0", sub.z0);
    add_value(*sub.design.app, "--fo", sub.fo);
    add_value(*sub.design.app, "--q", sub.q);
    add_value(*sub.design.app, "--format", sub.design_format);
    add_value(*sub.design.app, "--write", sub.write);
    add_value(*sub.design.app, "--inductor-q0", sub.inductor_q0);
    add_value(*sub.design.app, "--capacitor-q0", sub.capacitor_q0);
    add_command(app, sub.match, "match", "network");
    add_value(*sub.match.app, "--from", sub.match_from);
    add_value(*sub.match.app, "--to", sub.match_to);
    add_value(*sub.match.app, "--points", sub.match_points);
    add_value(*sub.match.app, "--format", sub.match_format);
    add_value(*sub.match.app, "--write", sub.match_write);
    add_command(app, sub.twoport, "twoport", "file");
    add_value(*sub.twoport.app, "--fo", sub.tp_fo);
    add_value(*sub.twoport.app, "--z0", sub.tp_z0);
    add_value(*sub.twoport.app, "--gain", sub.tp_gain);
    add_value(*sub.twoport.app, "--nf", sub.tp_nf);
    add_value(*sub.twoport.app, "--format", sub.tp_format);

    // The splitting looks at the argument that follows, so it must see the typed order; only its
    // result is turned round.
    Values reversed = with_empty_values_apart(args);
    std::reverse(reversed.begin(), reversed.end());  // the parser takes them last first
    try {
        // ArgumentMismatch is itself a ParseError, so its handler has to stand first for a missing
        // value to get the shorter wording.
        app.parse(reversed);
    } catch (const CLI::ArgumentMismatch& e) {
        return fail(mismatch_message(e));
    } catch (const CLI::ParseError& e) {
        return fail(e.what());
    }

    // The true also gathers what the subcommands left over.
    Values extras = app.remaining(true);
    // A "--" only marks the end of the options and is no argument to complain about.
    extras.erase(std::remove(extras.begin(), extras.end(), "--"), extras.end());
    if (!extras.empty()) {
        const std::string& arg = extras.front();
        if (arg.starts_with("-")) return fail("unknown option " + arg);
        return fail("unexpected argument " + arg);
    }
    std::vector<CLI::Option*> help_flags{help};
    for (const Command* c : sub.all()) help_flags.push_back(c->help);
    std::vector<CLI::Option*> flags{headless, help, version};
    // The program's own help flag heads help_flags and is already in flags, so the copy starts at
    // the second entry.
    flags.insert(flags.end(), help_flags.begin() + 1, help_flags.end());
    for (CLI::Option* flag : flags)
        if (given_a_value(flag)) return fail(flag->get_name() + " takes no value");
    if (headless->count() > 1) return fail("--headless given twice");
    if (keys_text.size() > 1) return fail("--keys-text given twice");

    CommandLine cl;
    cl.headless = headless->count() == 1;
    // Help counts wherever it was given, before or after a subcommand, and may be repeated.
    cl.help = std::any_of(help_flags.begin(), help_flags.end(),
                          [](const CLI::Option* flag) { return flag->count() > 0; });
    cl.version = version->count() > 0;
    // An empty text still sets keys_text: it is a script without keys, not a missing one.
    if (!keys_text.empty()) cl.keys_text = keys_text.front();
    for (std::size_t i = 0; i < kFileOptions.size(); ++i) {
        const std::string name(kFileOptions[i].name);
        if (files[i].size() > 1) return fail(name + " given twice");
        if (files[i].empty()) continue;
        const std::string& value = files[i].front();
        if (value.empty()) return fail(name + " needs a file name");
        // For a pipe, the text after "|" must hold at least one word; "|" followed only by blanks
        // names no command.
        if (kFileOptions[i].target == &CommandLine::printer_path && value.starts_with('|') &&
            split_command(std::string_view(value).substr(1)).empty())
            return fail("--printer needs a command after \"|\"");
        cl.*(kFileOptions[i].target) = value;
    }
    // Returns before the subcommand is looked at, so that "sweep --help" works without a file or
    // frequencies.
    if (cl.help || cl.version) return cl;

    if (const Command* named = sub.parsed()) {
        const bool eval = named == &sub.eval;
        const std::string name = named->app->get_name();
        std::vector<const CLI::Option*> program_options{headless, keys_text_option};
        program_options.insert(program_options.end(), file_options.begin(), file_options.end());
        // A subcommand runs without the program's screen and key options; one given along with it
        // is refused, not ignored.
        for (const CLI::Option* o : program_options)
            if (o->count() > 0) return fail(o->get_name() + " does not go with " + name);
        if (named == &sub.twoport) {
            cl.subcommand = Subcommand::twoport;
            if (auto e = take_twoport(sub, cl)) return *e;
            return cl;
        }
        if (named == &sub.design) {
            cl.subcommand = Subcommand::design;
            if (auto e = take_design(sub, cl)) return *e;
            return cl;
        }
        if (named == &sub.match) {
            cl.subcommand = Subcommand::match;
            if (auto e = take_match(sub, cl)) return *e;
            return cl;
        }
        // The other three have returned, so named is eval or sweep, and both read one network file
        // first.
        cl.subcommand = eval ? Subcommand::eval : Subcommand::sweep;
        if (auto e = take_network_file(name, named->files, cl)) return *e;
        if (auto e = eval ? take_eval(sub, cl) : take_sweep(sub, cl)) return *e;
        return cl;
    }

    // Reached only without a subcommand. An empty --keys name was refused above, so an empty
    // keys_file means that the option was not given.
    if (!cl.headless && (!cl.keys_file.empty() || cl.keys_text))
        return fail("--keys and --keys-text need --headless");
    if (!cl.keys_file.empty() && cl.keys_text)
        return fail("give either --keys or --keys-text, not both");
    return cl;
}

std::string usage_text() {
    // This text is fixed and not built from the tables above: a changed option, default or limit
    // has to be written in here as well.
    return "usage: kalvero [--headless [--keys FILE | --keys-text TEXT]] [options]\n"
           "       kalvero eval NET.kvz [--format text|json]  nodes and read-outs of its end\n"
           "       kalvero sweep NET.kvz --from F1 --to F2 --step DF [--format csv|s1p]\n"
           "       kalvero design {NET.kvz | --load R,X --z0 OHM --fo MHz} [--target R,X]\n"
           "         [--q Q] [--format text|json] [--write DIR]  every L, Pi, T, stub match\n"
           "       kalvero match NET.kvz --from F1 --to F2 [--points N] [--write OUT.kvz]\n"
           "       kalvero twoport FILE.s2p --fo MHz [--z0 OHM] [--gain DB] [--nf DB]\n"
           "  --headless          no window: keys come from a key script; the run ends at a\n"
           "                      confirmed quit or 2000 polls after the script is used up\n"
           "  --keys FILE, --keys-text TEXT   the key script from a file (- stdin), or TEXT\n"
           "  --screenshot FILE   at the end, write the screen as a 640 x 350 PNG (- stdout)\n"
           "  --text FILE         at the end, write the 25 text rows, UTF-8 (- stdout)\n"
           "  --state FILE        at the end, write the program state as JSON (- stdout)\n"
           "  --printer FILE      print jobs go to FILE, or to CMD as '|CMD' (no shell);\n"
           "                      default: a new kalvero-print-NNN.prn per window job\n"
           "  --from --to --step  MHz: F1, F1 + DF, ... up to F2; csv (default) or s1p out\n"
           "Key script: tokens separated by white space; text types its characters (50.5 is\n"
           "four keys), names in angle brackets may be glued to it (50<Enter>):\n"
           "  <Enter> <Esc> <Tab> <Backspace> <Space> <Lt> <Gt>     named keys\n"
           "  <Up> <Down> <Left> <Right> <Home> <End> <PgUp> <PgDn> <Ins> <Del>\n"
           "  <Ctrl-A> ... <Ctrl-Z>   <F1> ... <F10> <F12>   <Idle> <Idle:N> (empty polls)\n"
           "  <Shot:PATH> <Text:PATH> <State:PATH>   write a dump at that moment\n"
           "Exit status: 0 normal end; 1 window or output failed; 2 bad command line or file\n"
           "--help, --version: this, the version; kalvero(1): the keys, the files it uses.\n";
}

}  // namespace kalvero
