/*
 * Checks how a list of argument strings becomes either a filled CommandLine or a CommandLineError
 * with a one-line message. Two tables drive most of it: one pairs accepted argument lists with the
 * values they must produce, the other pairs refused lists with a piece of the message they must
 * give. Every parsing test goes through one small helper and looks at which alternative of the
 * returned variant is held before reading it. The remaining tests cover the point arithmetic of a
 * frequency sweep and the usage text, which must mention the listed options and key tokens and
 * still fit one terminal screen.
 */
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <vector>

namespace kalvero {
namespace {

// The arguments come without the program name: the first entry is already an option, a subcommand
// or a stray word. The vector is taken by value so that a row's list, a named list or a temporary
// can all be passed.
std::variant<CommandLine, CommandLineError> parse(std::vector<std::string_view> args) {
    return parse_command_line(args);
}

// Adding an accepted form means adding a row. A row states only what differs from a default
// CommandLine, so the field comparisons below also catch an option that changes a field it should
// leave alone. The twoport values are compared in the next test.
TEST(CommandLine, GoodArguments) {
    struct Case {
        // The views point at string literals, which live as long as the program, so keeping them
        // in the table needs no copies.
        std::vector<std::string_view> args;
        CommandLine want;
    };
    // Builds an expected result by starting from a default CommandLine and letting the row's
    // lambda change it. A row whose options equal the defaults therefore leaves those fields
    // unmentioned.
    auto with = [](auto edit) {
        CommandLine c;
        edit(c);
        return c;
    };
    // Order matters only within a row's argument list; the rows are independent. Both ways of
    // giving a value, "--to 30" and "--to=30", are mixed across the rows because they must lead to
    // the same result.
    const Case cases[] = {
        {{}, {}},
        {{"--help"}, with([](CommandLine& c) { c.help = true; })},
        {{"-h"}, with([](CommandLine& c) { c.help = true; })},
        {{"--version"}, with([](CommandLine& c) { c.version = true; })},
        {{"--headless"}, with([](CommandLine& c) { c.headless = true; })},
        {{"--headless", "--keys", "run.keys", "--text", "out.txt"}, with([](CommandLine& c) {
             c.headless = true;
             c.keys_file = "run.keys";
             c.text_path = "out.txt";
         })},
        {{"--keys-text", "E <Idle> x", "--headless", "--screenshot=a.png", "--state", "s.json"},
         with([](CommandLine& c) {
             c.headless = true;
             // The whole script is one argument, blanks included; the parser hands it on without
             // splitting it.
             c.keys_text = "E <Idle> x";
             c.screenshot_path = "a.png";
             c.state_path = "s.json";
         })},
        {{"--headless", "--keys-text", ""}, with([](CommandLine& c) {
             c.headless = true;
             // An empty key script is accepted, while an empty file name is refused for --text and
             // --screenshot in the table of bad arguments.
             c.keys_text = "";
         })},
        // The outputs work in window mode too.
        {{"--printer", "p.prn", "--text", "t.txt"}, with([](CommandLine& c) {
             c.printer_path = "p.prn";
             c.text_path = "t.txt";
         })},
        // A command to pipe print jobs to, kept whole for the printer to split.
        {{"--printer", "|lp -o raw"}, with([](CommandLine& c) { c.printer_path = "|lp -o raw"; })},
        // A value that looks like an option is still the value.
        {{"--headless", "--keys-text", "--help"}, with([](CommandLine& c) {
             c.headless = true;
             c.keys_text = "--help";
         })},
        {{"--headless", "--keys-text=", "--text=eval"}, with([](CommandLine& c) {
             c.headless = true;
             c.keys_text = "";
             // "eval" is a subcommand only where a new argument is expected. Here, and as a
             // separate argument in the next row, it is consumed as an option's value, so the
             // subcommand stays at its default.
             c.text_path = "eval";
         })},
        {{"--headless", "--keys-text", "eval"}, with([](CommandLine& c) {
             c.headless = true;
             c.keys_text = "eval";
         })},
        // The engine on a network file.
        {{"eval", "net.kvz"}, with([](CommandLine& c) {
             c.subcommand = Subcommand::eval;
             c.network_path = "net.kvz";
         })},
        {{"eval", "--", "-odd.kvz"}, with([](CommandLine& c) {
             c.subcommand = Subcommand::eval;
             // "--" ends the options, which lets a file name begin with a dash; without it,
             // "-odd.kvz" would look like an option.
             c.network_path = "-odd.kvz";
         })},
        {{"sweep", "n.kvz", "--from", "1", "--to=30", "--step", "0.5"}, with([](CommandLine& c) {
             c.subcommand = Subcommand::sweep;
             c.network_path = "n.kvz";
             // The values are listed as start, stop, step, all in MHz.
             c.sweep = {1.0, 30.0, 0.5};
         })},
        {{"sweep", "--step=-2.5", "--format", "s1p", "--from", "+30", "n.kvz", "--to", "1e-3"},
         with([](CommandLine& c) {
             c.subcommand = Subcommand::sweep;
             c.network_path = "n.kvz";
             // A downward sweep from 30 to 0.001 MHz needs its negative step. The row also fixes
             // that a leading plus and an exponent are read, that options come in any order, and
             // that the file name may stand between them.
             c.sweep = {30.0, 1e-3, -2.5};
             c.sweep_format = SweepFormat::s1p;
         })},
        {{"sweep", "n.kvz", "--from", "14", "--to", "14", "--step", "1", "--format=csv"},
         with([](CommandLine& c) {
             c.subcommand = Subcommand::sweep;
             c.network_path = "n.kvz";
             // Equal start and stop are a valid range of one point. No format is set here because
             // csv is what a sweep uses by default.
             c.sweep = {14.0, 14.0, 1.0};
         })},
        {{"eval", "n.kvz", "--format", "json"}, with([](CommandLine& c) {
             c.subcommand = Subcommand::eval;
             c.network_path = "n.kvz";
             c.eval_format = EvalFormat::json;
         })},
        {{"eval", "--format=text", "n.kvz"}, with([](CommandLine& c) {
             c.subcommand = Subcommand::eval;
             // Asking for text gives the default eval format, so only the subcommand and the path
             // differ.
             c.network_path = "n.kvz";
         })},
        // "-": the standard input for the key script, the standard output for the dumps.
        {{"--headless", "--keys", "-", "--text", "-", "--state=-", "--screenshot", "-"},
         with([](CommandLine& c) {
             c.headless = true;
             // A lone dash is stored as it is and not taken for an option; the parser result keeps
             // no separate flag for the standard streams.
             c.keys_file = "-";
             c.text_path = "-";
             c.state_path = "-";
             c.screenshot_path = "-";
         })},
        // The highest frequency whose Hz are still finite.
        {{"sweep", "n.kvz", "--from", "1e302", "--to", "1.7976931348623157e302", "--step", "1e301"},
         with([](CommandLine& c) {
             c.subcommand = Subcommand::sweep;
             c.network_path = "n.kvz";
             // A MHz value is multiplied by 1e6 to get Hz: 1.7976931348623157e302 becomes about
             // 1.7977e308, the top of the range of a double. The next row of this kind, with
             // 1.8e302, is among the bad arguments.
             c.sweep = {1e302, 1.7976931348623157e302, 1e301};
         })},
        // Help wins over anything else, in a subcommand too.
        {{"sweep", "--help"}, with([](CommandLine& c) { c.help = true; })},
        {{"design", "--help"}, with([](CommandLine& c) { c.help = true; })},
        // Every matching network for a typed load, or for a network file's start.
        {{"design", "--load", "200,-100", "--z0", "100", "--fo", "500"}, with([](CommandLine& c) {
             c.subcommand = Subcommand::design;
             // A typed load needs Z0 and fo beside it, since no network file supplies them. The
             // target is left out and must keep its default.
             c.design.load_ohm = Complex{200, -100};
             c.design.z0_ohm = 100;
             c.design.fo_mhz = 500;
         })},
        {{"design", "--fo=14.2", "--load", " 10 , +5e1 ", "--z0", "50", "--target=25,-0.5", "--q",
          "0", "--format", "json", "--write", "out"},
         with([](CommandLine& c) {
             c.subcommand = Subcommand::design;
             // Blanks around either number are dropped, and "+5e1" reads as 50, giving 10 + j50
             // ohm.
             c.design.load_ohm = Complex{10, 50};
             c.design.target_ohm = Complex{25, -0.5};
             c.design.z0_ohm = 50;
             c.design.fo_mhz = 14.2;
             // Zero is the lowest Q accepted; "-1" is refused in the table of bad arguments.
             c.design.loaded_q = 0.0;
             c.design.format = EvalFormat::json;
             c.design.write_dir = "out";
         })},
        {{"design", "n.kvz", "--q", "5", "--target", "50,0", "--format=text"},
         with([](CommandLine& c) {
             c.subcommand = Subcommand::design;
             c.network_path = "n.kvz";
             c.design.target_ohm = Complex{50, 0};
             // With a network file the load, Z0 and fo come from the file, so their fields stay at
             // the defaults and only the target and the Q are typed.
             c.design.loaded_q = 5.0;
         })},
        // A band match of a network file, its points and output.
        {{"match", "n.kvz", "--from", "200", "--to=300", "--points", "21", "--format", "json",
          "--write", "out.kvz"},
         with([](CommandLine& c) {
             c.subcommand = Subcommand::match;
             c.network_path = "n.kvz";
             // The order is start, stop, number of points, format, output file. The start and stop
             // are in MHz.
             c.match = {200, 300, 21, EvalFormat::json, "out.kvz"};
         })},
        {{"match", "n.kvz", "--to", "2", "--from", "1"}, with([](CommandLine& c) {
             c.subcommand = Subcommand::match;
             c.network_path = "n.kvz";
             // Only the range is typed, which fixes the defaults of a band match: 51 points, text
             // output and no file to write. Giving --to before --from changes nothing.
             c.match = {1, 2, 51, EvalFormat::text, ""};
         })},
    };
    for (const Case& c : cases) {
        auto r = parse(c.args);
        // The arguments are joined into one string so that a failure names the row it came from.
        std::string joined;
        for (auto a : c.args) joined += std::string(a) + " ";
        // An ASSERT, because std::get on the wrong alternative throws. The streamed message is
        // evaluated only on failure, when the variant must hold the error, so reading it there is
        // valid. A failure here ends the test and leaves the later rows unchecked.
        ASSERT_TRUE(std::holds_alternative<CommandLine>(r))
            << joined << ": " << std::get<CommandLineError>(r).message;
        const CommandLine& got = std::get<CommandLine>(r);
        // The fields are compared one at a time, so a failure names the field. A field added to
        // CommandLine is covered only once it has a line here.
        EXPECT_EQ(got.headless, c.want.headless) << joined;
        EXPECT_EQ(got.help, c.want.help) << joined;
        EXPECT_EQ(got.version, c.want.version) << joined;
        EXPECT_EQ(got.keys_file, c.want.keys_file) << joined;
        EXPECT_EQ(got.keys_text, c.want.keys_text) << joined;
        EXPECT_EQ(got.screenshot_path, c.want.screenshot_path) << joined;
        EXPECT_EQ(got.text_path, c.want.text_path) << joined;
        EXPECT_EQ(got.state_path, c.want.state_path) << joined;
        EXPECT_EQ(got.printer_path, c.want.printer_path) << joined;
        EXPECT_EQ(got.subcommand, c.want.subcommand) << joined;
        EXPECT_EQ(got.network_path, c.want.network_path) << joined;
        // Doubles are compared for exact equality: the number read from the text must be the same
        // double as the literal in the row.
        EXPECT_EQ(got.sweep.from_mhz, c.want.sweep.from_mhz) << joined;
        EXPECT_EQ(got.sweep.to_mhz, c.want.sweep.to_mhz) << joined;
        EXPECT_EQ(got.sweep.step_mhz, c.want.sweep.step_mhz) << joined;
        EXPECT_EQ(got.sweep_format, c.want.sweep_format) << joined;
        EXPECT_EQ(got.eval_format, c.want.eval_format) << joined;
        EXPECT_EQ(got.design.load_ohm, c.want.design.load_ohm) << joined;
        EXPECT_EQ(got.design.target_ohm, c.want.design.target_ohm) << joined;
        EXPECT_EQ(got.design.z0_ohm, c.want.design.z0_ohm) << joined;
        EXPECT_EQ(got.design.fo_mhz, c.want.design.fo_mhz) << joined;
        EXPECT_EQ(got.match.from_mhz, c.want.match.from_mhz) << joined;
        EXPECT_EQ(got.match.to_mhz, c.want.match.to_mhz) << joined;
        EXPECT_EQ(got.match.points, c.want.match.points) << joined;
        EXPECT_EQ(got.match.format, c.want.match.format) << joined;
        EXPECT_EQ(got.match.write_path, c.want.match.write_path) << joined;
        EXPECT_EQ(got.design.loaded_q, c.want.design.loaded_q) << joined;
        EXPECT_EQ(got.design.format, c.want.design.format) << joined;
        EXPECT_EQ(got.design.write_dir, c.want.design.write_dir) << joined;
    }
}

TEST(CommandLine, TwoportTakesItsFileFrequencyAndCircles) {
    // Gives every twoport option once, mixing "--fo=4000" with values passed as separate
    // arguments.
    const std::vector<std::string_view> args = {"twoport", "amp.s2p",  "--fo=4000", "--gain",
                                                "-3.5",    "--nf",     "2",         "--z0",
                                                "75",      "--format", "json"};
    auto r = parse(args);
    ASSERT_TRUE(std::holds_alternative<CommandLine>(r)) << std::get<CommandLineError>(r).message;
    const CommandLine& c = std::get<CommandLine>(r);
    EXPECT_EQ(c.subcommand, Subcommand::twoport);
    EXPECT_EQ(c.twoport.path, "amp.s2p");
    EXPECT_EQ(c.twoport.fo_mhz, 4000.0);
    // "-3.5" begins with a dash, yet it is the value of --gain. A gain in dB may be negative,
    // whereas --fo and --z0 must be above 0.
    EXPECT_EQ(c.twoport.gain_db, -3.5);
    EXPECT_EQ(c.twoport.nf_db, 2.0);
    EXPECT_EQ(c.twoport.z0_ohm, 75.0);
    EXPECT_EQ(c.twoport.format, EvalFormat::json);
    // The shortest valid form: a file and --fo, with everything else left out.
    const auto plain = parse(std::vector<std::string_view>{"twoport", "amp.s2p", "--fo", "1"});
    ASSERT_TRUE(std::holds_alternative<CommandLine>(plain));
    // A reference into the variant, valid because plain lives to the end of the test.
    const TwoPortArguments& t = std::get<CommandLine>(plain).twoport;
    // Options that were not given must all read as false, so that later code can tell them from
    // given ones.
    EXPECT_FALSE(t.z0_ohm || t.gain_db || t.nf_db);
    EXPECT_EQ(t.format, EvalFormat::text);
}

// Each row must end in an error, never in a partly filled CommandLine. The rows also fix which
// problem is named first when several are present: a bare "design" lacks the load, Z0 and fo and
// is told about the load, and a bare "twoport" is told about its file before its --fo.
TEST(CommandLine, BadArgumentsNameTheProblem) {
    struct Case {
        std::vector<std::string_view> args;
        // Only this part must occur in the message, so the wording around it can change without
        // touching the table.
        std::string_view message_part;
    };
    // The set of known options depends on the subcommand: --step is unknown to design and --load
    // to twoport, while --headless before either is known but "does not go with" it. A switch
    // refuses even an empty value, as in "--headless=". Numbers must be finite, so "nan", "inf"
    // and the overflowing "1e999" are refused like plain text.
    const Case cases[] = {
        {{"--bogus"}, "unknown option --bogus"},
        {{"-x"}, "unknown option -x"},
        {{"file.kvz"}, "unexpected argument file.kvz"},
        {{"--headless", "--keys"}, "--keys needs a value"},
        {{"--headless", "--keys-text"}, "--keys-text needs a value"},
        {{"--text"}, "--text needs a value"},
        {{"--text="}, "--text needs a file name"},
        {{"--screenshot", ""}, "--screenshot needs a file name"},
        {{"--text", "a", "--text", "b"}, "--text given twice"},
        {{"--headless", "--headless"}, "--headless given twice"},
        {{"--headless=yes"}, "--headless takes no value"},
        {{"--headless="}, "--headless takes no value"},
        {{"--version="}, "--version takes no value"},
        {{"--keys", "run.keys"}, "need --headless"},
        {{"--keys-text", "q"}, "need --headless"},
        {{"--headless", "--keys", "a", "--keys-text", "b"}, "either --keys or --keys-text"},
        {{"--printer", "|"}, "--printer needs a command after \"|\""},
        {{"--printer=| \t "}, "--printer needs a command after \"|\""},
        {{"eval", "n.kvz", "--format", "csv"}, "--format takes text or json, not \"csv\""},
        {{"eval", "n.kvz", "--format", "json", "--format=text"}, "--format given twice"},
        {{"sweep", "n.kvz", "--from", "1", "--to", "2", "--step", "1", "--format", "json"},
         "--format takes csv or s1p"},
        // Frequencies whose Hz overflow to infinity, which no Touchstone file can hold.
        {{"sweep", "n.kvz", "--from", "1e302", "--to", "1.8e302", "--step", "1e301"},
         "a sweep's frequencies must stay below 1.797693134862316e+302 MHz"},
        {{"sweep", "n.kvz", "--from", "1e308", "--to", "1e308", "--step", "1"}, "must stay below"},
        {{"sweep", "n.kvz", "--from", "1.7976931348623157e302", "--to", "1.7976931348623157e302",
          "--step", "-1e290"},
         "must stay below"},
        // design: the load, Z0 and fo typed, or a network file that gives them.
        {{"design"}, "design needs --load R,X (ohm) or a network file"},
        {{"design", "--z0", "50", "--fo", "10"}, "design needs --load R,X"},
        {{"design", "--load", "20,5", "--fo", "10"}, "design needs --z0 (ohm)"},
        {{"design", "--load", "20,5", "--z0", "50"}, "design needs --fo (MHz)"},
        {{"design", "--load", "20", "--z0", "50", "--fo", "10"},
         "--load needs R,X in ohm, not \"20\""},
        {{"design", "--load", "20,5,1", "--z0", "50", "--fo", "10"}, "--load needs R,X in ohm"},
        {{"design", "--load", "20,j5", "--z0", "50", "--fo", "10"}, "--load needs R,X in ohm"},
        {{"design", "--load", "1e999,5", "--z0", "50", "--fo", "10"}, "--load needs R,X in ohm"},
        {{"design", "--load", "0,30", "--z0", "50", "--fo", "10"},
         "the resistance must be above 0 ohm"},
        {{"design", "--load", "-5,30", "--z0", "50", "--fo", "10"}, "must be above 0 ohm"},
        {{"design", "--load", "20,5", "--z0", "50", "--fo", "10", "--target", "-1,0"},
         "--target -1,0: the resistance must be above 0 ohm"},
        {{"design", "--load", "20,5", "--z0", "-50", "--fo", "10"},
         "--z0 needs a number of ohm above 0"},
        {{"design", "--load", "20,5", "--z0", "50", "--fo", "0"},
         "--fo needs a number of MHz above 0"},
        {{"design", "--load", "20,5", "--z0", "50", "--fo", "nan"}, "--fo needs a number of MHz"},
        {{"design", "--load", "20,5", "--z0", "50", "--fo", "10", "--q", "-1"},
         "--q needs a loaded Q of 0 or more, not \"-1\""},
        {{"design", "--load", "20,5", "--z0", "50", "--fo", "10", "--q", "x"}, "--q needs a"},
        {{"design", "--load", "20,5", "--z0", "50", "--fo", "10", "--q", "inf"}, "--q needs a"},
        {{"design", "--load", "20,5", "--z0", "50", "--fo", "10", "--q"}, "--q needs a value"},
        {{"design", "--load", "20,5", "--load", "20,5", "--z0", "50", "--fo", "10"},
         "--load given twice"},
        {{"design", "n.kvz", "--q", "1", "--q", "2"}, "--q given twice"},
        {{"design", "n.kvz", "--load", "20,5"}, "--load does not go with a network file"},
        {{"design", "n.kvz", "--z0=50"}, "--z0 does not go with a network file"},
        {{"design", "n.kvz", "m.kvz"}, "unexpected argument m.kvz"},
        {{"design", "n.kvz", "--format", "csv"}, "--format takes text or json"},
        {{"design", "n.kvz", "--write="}, "--write needs a directory name"},
        {{"design", "n.kvz", "--step", "1"}, "unknown option --step"},
        {{"--headless", "design", "n.kvz"}, "--headless does not go with design"},
        {{"design", "n.kvz", "--help=yes"}, "--help takes no value"},
        // twoport: a file and --fo, the rest optional.
        {{"twoport"}, "twoport needs a two-port Touchstone file"},
        {{"twoport", "a.s2p"}, "twoport needs --fo (MHz)"},
        {{"twoport", "a.s2p", "b.s2p", "--fo", "1"}, "unexpected argument b.s2p"},
        {{"twoport", "a.s2p", "--fo", "-1"}, "--fo needs a number of MHz above 0, not \"-1\""},
        {{"twoport", "a.s2p", "--fo", "1", "--fo", "2"}, "--fo given twice"},
        {{"twoport", "a.s2p", "--fo", "1", "--z0", "0"}, "--z0 needs a number of ohm above 0"},
        {{"twoport", "a.s2p", "--fo", "1", "--gain", "x"}, "--gain needs a number of dB"},
        {{"twoport", "a.s2p", "--fo", "1", "--nf", "inf"}, "--nf needs a number of dB"},
        {{"twoport", "a.s2p", "--fo", "1", "--format", "csv"}, "--format takes text or json"},
        {{"twoport", "a.s2p", "--fo", "1", "--load", "1,1"}, "unknown option --load"},
        {{"--headless", "twoport", "a.s2p", "--fo", "1"}, "--headless does not go with twoport"},
    };
    for (const Case& c : cases) {
        auto r = parse(c.args);
        std::string joined;
        for (auto a : c.args) joined += std::string(a) + " ";
        // Stops at the first row that is wrongly accepted, since the message below can be read
        // only from the error alternative.
        ASSERT_TRUE(std::holds_alternative<CommandLineError>(r)) << joined;
        // Refers to the string inside r, which lives until the end of this pass of the loop.
        const std::string& message = std::get<CommandLineError>(r).message;
        EXPECT_NE(message.find(c.message_part), std::string::npos) << joined << ": " << message;
        // Every message must stay on one line, whatever argument it quotes.
        EXPECT_EQ(message.find('\n'), std::string::npos) << message;
    }
}

// The points of a sweep: from + k step up to the stop frequency, which a point missing it by
// rounding alone still reaches; none for a range the step does not walk.
TEST(CommandLine, SweepRangePoints) {
    struct Case {
        SweepRange range;
        // The expected count, both ends included: 1 to 30 by 0.5 is 29 / 0.5 = 58 steps, so 59
        // points.
        long points;
        // The last frequency in MHz; it is not looked at when the count is 0 or above the limit.
        double last;
    };
    // From 1 to 1.35 by 0.1 there is room for 3.5 steps, so 3 are taken and the sweep ends at the
    // fourth point, short of the stop. A zero step, or one pointing away from the stop, gives no
    // points. For 1 to 1e300 the count stops at one more than the limit, which marks the range as
    // too long without a number that a long could not hold.
    const Case cases[] = {
        {{1.0, 30.0, 0.5}, 59, 30.0},
        {{30.0, 1.0, -0.5}, 59, 1.0},
        {{1.0, 1.3, 0.1}, 4, 1.0 + 3 * 0.1},  // 0.3 / 0.1 is 2.9999999999999996
        {{1.0, 1.35, 0.1}, 4, 1.0 + 3 * 0.1},
        {{14.2, 14.2, 1.0}, 1, 14.2},
        {{14.2, 14.2, -1.0}, 1, 14.2},
        {{1.0, 100000.0, 1.0}, 100000, 100000.0},
        {{1.0, 2.0, 0.0}, 0, 0.0},
        {{1.0, 2.0, -1.0}, 0, 0.0},
        {{2.0, 1.0, 1.0}, 0, 0.0},
        {{1.0, 1e300, 1.0}, kMaxSweepPoints + 1, 0.0},
    };
    for (const Case& c : cases) {
        // Names the range in any failure below, as the checks themselves show only numbers.
        SCOPED_TRACE(::testing::Message()
                     << c.range.from_mhz << " to " << c.range.to_mhz << " by " << c.range.step_mhz);
        EXPECT_EQ(c.range.point_count(), c.points);
        // Points are asked for only when the range has some and their number is within the limit.
        if (c.points > 0 && c.points <= kMaxSweepPoints) {
            EXPECT_EQ(c.range.frequency(0), c.range.from_mhz);
            // Exact equality works because each point is computed as start + k * step and not by
            // repeated adding, which would gather rounding errors. The rows with a step of 0.1
            // write their last point with the same formula.
            EXPECT_EQ(c.range.frequency(c.points - 1), c.last);
        }
    }
}

// EXPECT instead of ASSERT lets one run report every missing entry.
TEST(CommandLine, UsageListsEveryOption) {
    const std::string usage = usage_text();
    // "--keys " ends in a blank so that "--keys-text" alone cannot satisfy it. Some entries carry
    // their operand for a like reason: "--write DIR" and "--write OUT.kvz" belong to different
    // subcommands.
    for (const char* option : {"--headless",
                               "--keys ",
                               "--keys-text",
                               "--screenshot",
                               "--text",
                               "--state",
                               "--printer",
                               "--help",
                               "--version",
                               "eval NET.kvz",
                               "sweep NET.kvz",
                               "--from",
                               "--to",
                               "--step",
                               "--format csv|s1p",
                               "--format text|json",
                               "(- stdin)",
                               "(- stdout)",
                               "design {NET.kvz",
                               "--load R,X",
                               "--z0",
                               "--fo",
                               "--target R,X",
                               "--q Q",
                               "--write DIR",
                               "match NET.kvz",
                               "--points N",
                               "--write OUT.kvz",
                               "twoport FILE.s2p",
                               "--gain DB",
                               "--nf DB"})
        EXPECT_NE(usage.find(option), std::string::npos) << option;
    // The key tokens are looked up with their angle brackets, as they are typed in a key script.
    for (const char* token : {"<Enter>", "<Esc>", "<Lt>", "<Del>", "<Ctrl-A>", "<F10>", "<F12>",
                              "<Idle:N>", "<Shot:PATH>", "<Text:PATH>", "<State:PATH>"})
        EXPECT_NE(usage.find(token), std::string::npos) << token;
    // One screen: at most 24 lines of at most 80 columns.
    int lines = 0;
    // from is the start of a line and nl its newline, so nl - from is the length without the
    // newline. For "ab\ncd\n" the passes see 0 and 2, then 3 and 5: two lines of length 2. The
    // count goes up once per newline.
    for (std::size_t from = 0, nl; (nl = usage.find('\n', from)) != std::string::npos;
         from = nl + 1, ++lines)
        EXPECT_LE(nl - from, 80u) << usage.substr(from, nl - from);
    EXPECT_LE(lines, 24);
}

}  // namespace
}  // namespace kalvero
