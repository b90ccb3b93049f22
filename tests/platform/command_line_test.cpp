/*
 * Runs parse_command_line over tables of argument lists and checks which alternative of its result
 * comes back: a CommandLine with the expected fields, or a CommandLineError whose message tells
 * what is wrong. The accepted rows state only the fields that leave their defaults, and the
 * comparison goes field by field. The refused rows match just a part of the message, so the
 * wording around it can change. The last test holds the usage text to the option and key names and
 * to the size of one screen.
 */
#include "platform/command_line.h"

#include <gtest/gtest.h>

#include <vector>

namespace kalvero {
namespace {

// The vector ends with this call, but the views in the tables refer to string literals, which
// outlive the result.
std::variant<CommandLine, CommandLineError> parse(std::vector<std::string_view> args) {
    return parse_command_line(args);
}

TEST(CommandLine, GoodArguments) {
    struct Case {
        std::vector<std::string_view> args;
        CommandLine want;
    };
    // Starts from a default CommandLine, so a field the row does not set is expected to keep its
    // default.
    auto with = [](auto edit) {
        CommandLine c;
        edit(c);
        return c;
    };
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
             // Here "--keys-text" comes before "--headless", so whether keys are allowed can only
             // be judged once the whole list is read.
             c.headless = true;
             c.keys_text = "E <Idle> x";
             c.screenshot_path = "a.png";
             c.state_path = "s.json";
         })},
        {{"--headless", "--keys-text", ""}, with([](CommandLine& c) {
             // An empty key script is accepted, whereas an empty file name is refused in the table
             // of the next test.
             c.headless = true;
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
             // help stays false in this row, so reading the value as an option as well would fail
             // the comparison.
             c.headless = true;
             c.keys_text = "--help";
         })},
    };
    for (const Case& c : cases) {
        auto r = parse(c.args);
        std::string joined;
        for (auto a : c.args) joined += std::string(a) + " ";
        // The message is fetched only when the assertion fails, and then the variant does hold the
        // error, so std::get cannot throw here.
        ASSERT_TRUE(std::holds_alternative<CommandLine>(r))
            << joined << ": " << std::get<CommandLineError>(r).message;
        const CommandLine& got = std::get<CommandLine>(r);
        // A field added to CommandLine needs its own line here, or its value goes unchecked.
        EXPECT_EQ(got.headless, c.want.headless) << joined;
        EXPECT_EQ(got.help, c.want.help) << joined;
        EXPECT_EQ(got.version, c.want.version) << joined;
        EXPECT_EQ(got.keys_file, c.want.keys_file) << joined;
        EXPECT_EQ(got.keys_text, c.want.keys_text) << joined;
        EXPECT_EQ(got.screenshot_path, c.want.screenshot_path) << joined;
        EXPECT_EQ(got.text_path, c.want.text_path) << joined;
        EXPECT_EQ(got.state_path, c.want.state_path) << joined;
        EXPECT_EQ(got.printer_path, c.want.printer_path) << joined;
    }
}

TEST(CommandLine, BadArgumentsNameTheProblem) {
    struct Case {
        std::vector<std::string_view> args;
        std::string_view message_part;
    };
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
        {{"--keys", "run.keys"}, "need --headless"},
        {{"--keys-text", "q"}, "need --headless"},
        {{"--headless", "--keys", "a", "--keys-text", "b"}, "either --keys or --keys-text"},
        {{"--printer", "|"}, "--printer needs a command after \"|\""},
        {{"--printer=| \t "}, "--printer needs a command after \"|\""},
    };
    for (const Case& c : cases) {
        auto r = parse(c.args);
        std::string joined;
        for (auto a : c.args) joined += std::string(a) + " ";
        ASSERT_TRUE(std::holds_alternative<CommandLineError>(r)) << joined;
        const std::string& message = std::get<CommandLineError>(r).message;
        EXPECT_NE(message.find(c.message_part), std::string::npos) << joined << ": " << message;
        // The message has to stay on one line, without even a newline at its end.
        EXPECT_EQ(message.find('\n'), std::string::npos) << message;
    }
}

TEST(CommandLine, UsageListsEveryOption) {
    const std::string usage = usage_text();
    // The space in "--keys " matters: without it the entry for "--keys-text" would satisfy the
    // search too.
    for (const char* option : {"--headless", "--keys ", "--keys-text", "--screenshot", "--text",
                               "--state", "--printer", "--help", "--version"})
        EXPECT_NE(usage.find(option), std::string::npos) << option;
    for (const char* token : {"<Enter>", "<Esc>", "<Lt>", "<Del>", "<Ctrl-A>", "<F10>", "<Idle:N>",
                              "<Shot:PATH>", "<Text:PATH>", "<State:PATH>"})
        EXPECT_NE(usage.find(token), std::string::npos) << token;
    // One screen: at most 24 lines of at most 80 columns.
    int lines = 0;
    // Each newline ends one line: "ab\ncd\n" gives lengths 2 and 2, then the search from 6 finds
    // nothing and lines is 2.
    for (std::size_t from = 0, nl; (nl = usage.find('\n', from)) != std::string::npos;
         from = nl + 1, ++lines)
        EXPECT_LE(nl - from, 80u) << usage.substr(from, nl - from);
    EXPECT_LE(lines, 24);
}

}  // namespace
}  // namespace kalvero
