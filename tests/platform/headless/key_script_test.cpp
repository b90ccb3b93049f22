/*
 * Checks how a key script in text form is parsed into items and how a HeadlessPlatform plays those
 * items back through its polls. The parser tests compare the fields of the resulting items, or the
 * error message when a script is refused. The platform tests hand a parsed list to the constructor
 * and then call poll_key step by step, since function keys, pictures and idle time take effect
 * only as polls reach them. Running past the end of the script is seen as a ProgramExit exception.
 */
#include "platform/headless/key_script.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>

#include "platform/files/png_file.h"
#include "platform/headless/headless.h"
#include "support/png_reader.h"
#include "support/script_items.h"
#include "support/temp_dir.h"

namespace kalvero {
namespace {

using testing::parse_key_script;
using testing::PngReadResult;
using testing::read_png_rgb;

// A script that fails to parse marks the test as failed but does not stop it, because EXPECT_TRUE
// carries on and an empty list comes back. Callers that index the result therefore assert its size
// first.
std::vector<ScriptItem> parse_ok(std::string_view text) {
    auto r = parse_key_script(text);
    EXPECT_TRUE(std::holds_alternative<std::vector<ScriptItem>>(r));
    return std::holds_alternative<std::vector<ScriptItem>>(r) ? std::get<0>(r)
                                                              : std::vector<ScriptItem>{};
}

// The blanks only separate tokens and give no items: "I" is one key, "2.5e-2" is six and <Enter>
// is one, so eight in all, with the last "2" at index 6.
TEST(KeyScript, PlainTokensAreOneKeyPerCharacter) {
    auto items = parse_ok("I 2.5e-2 <Enter>");
    ASSERT_EQ(items.size(), 8u);
    EXPECT_EQ(items[0].key, "I");
    EXPECT_EQ(items[1].key, "2");
    EXPECT_EQ(items[6].key, "2");
    EXPECT_EQ(items[7].key, "\r");
}

TEST(KeyScript, NamedKeys) {
    struct Case {
        const char* token;
        std::string key;
    };
    // The arrow and delete keys are two characters, a zero and a letter. Their length must be
    // given, since a string built from the bare literal would end at the zero and be empty.
    const Case cases[] = {
        {"<Esc>", "\x1b"},
        {"<Tab>", "\t"},
        {"<Backspace>", "\b"},
        {"<Space>", " "},
        {"<Lt>", "<"},
        {"<Gt>", ">"},
        {"<Ctrl-A>", "\x01"},
        {"<Ctrl-Z>", "\x1a"},
        {"<Up>", std::string("\0H", 2)},
        {"<Down>", std::string("\0P", 2)},
        {"<Left>", std::string("\0K", 2)},
        {"<Right>", std::string("\0M", 2)},
        {"<Del>", std::string("\0S", 2)},
    };
    for (const Case& c : cases) {
        auto items = parse_ok(c.token);
        ASSERT_EQ(items.size(), 1u) << c.token;
        EXPECT_EQ(items[0].kind, ScriptItem::Kind::key) << c.token;
        EXPECT_EQ(items[0].key, c.key) << c.token;
    }
}

// Six tokens give five items: a bare <Idle> counts as one poll, while <Idle:0> adds no item.
TEST(KeyScript, IdleFunctionKeysAndOutputs) {
    auto items = parse_ok("<Idle:3> <F10> <Shot:a.png> <State:s.json> <Idle> <Idle:0>");
    ASSERT_EQ(items.size(), 5u);
    EXPECT_EQ(items[0].kind, ScriptItem::Kind::idle);
    EXPECT_EQ(items[0].idle_polls, 3);
    EXPECT_EQ(items[1].function_key, 10);
    EXPECT_EQ(items[2].output, OutputKind::screenshot);
    EXPECT_EQ(items[2].path, "a.png");
    EXPECT_EQ(items[3].output, OutputKind::state);
    EXPECT_EQ(items[4].idle_polls, 1);
}

// The screen is changed between polls, so the colour in each file shows when its picture was
// taken. The first is taken by the poll that returns "b", while the pixel is still 9; the other
// two come after it was set to 3.
TEST(HeadlessPlatform, F12TakesAPictureOfTheScreenAtThatPollAndTheKeysGoOn) {
    testing::TempDir dir;
    testing::CurrentDirectory cd(dir.path());
    HeadlessPlatform p(parse_ok("a<F12>b <F12><F12>"), 0);
    p.screen().set_pixel(5, 7, 9);
    EXPECT_EQ(p.poll_key(), "a");
    EXPECT_EQ(p.poll_key(), "b");  // the first picture is taken on the way
    p.screen().set_pixel(5, 7, 3);
    EXPECT_THROW((void)p.poll_key(), ProgramExit);  // two more, then the script is used up
    struct Picture {
        const char* name;
        std::uint8_t colour;
    };
    // Notices queue up until they are taken and come out one per call, in the order of the
    // pictures. The file names count up from 001.
    for (const Picture& expected : {Picture{"kalvero-001.png", 9}, Picture{"kalvero-002.png", 3},
                                    Picture{"kalvero-003.png", 3}}) {
        SCOPED_TRACE(expected.name);
        const std::optional<Platform::PictureNotice> notice = p.take_picture_notice();
        ASSERT_TRUE(notice);
        EXPECT_EQ(notice->file, expected.name);
        EXPECT_EQ(notice->error, "");
        const PngReadResult png = read_png_rgb(expected.name);
        ASSERT_TRUE(png.ok()) << png.error;
        ASSERT_EQ(png.image.width, Screen::kWidth);
        // The file holds RGB values, so the expected colour index is first turned into RGB by the
        // same screen.
        const Rgb want = p.screen().index_rgb(expected.colour);
        const Rgb got = png.image.at(5, 7);
        EXPECT_EQ((std::array<int, 3>{got.r, got.g, got.b}),
                  (std::array<int, 3>{want.r, want.g, want.b}));
    }
    EXPECT_FALSE(p.take_picture_notice());
}

TEST(HeadlessPlatform, IdleGivesThatManyEmptyPollsAndALongOneCostsNoMemory) {
    HeadlessPlatform p(parse_ok("a <Idle:3> b"), 0);
    EXPECT_EQ(p.poll_key(), "a");
    for (int i = 0; i < 3; ++i) EXPECT_EQ(p.poll_key(), "") << i;
    EXPECT_EQ(p.poll_key(), "b");
    EXPECT_THROW((void)p.poll_key(), ProgramExit);

    // This script is parsed but not played. The long idle stays a single item holding its count,
    // rather than one item per poll.
    auto long_idle = parse_ok("<Idle:100000000> q");
    ASSERT_EQ(long_idle.size(), 2u);
    EXPECT_EQ(long_idle[0].idle_polls, 100000000);
}

TEST(KeyScript, UnknownNamesAreErrorsNamingTokenAndPosition) {
    // Each script opens with a valid "a", so the faulty token is the second; positions count from
    // 1.
    for (const char* bad :
         {"a <Foo>", "a <F11>", "a <Ctrl-1>", "a <Idle:x>", "a <Enter", "a <Shot:>"}) {
        auto r = parse_key_script(bad);
        ASSERT_TRUE(std::holds_alternative<KeyScriptError>(r)) << bad;
        EXPECT_NE(std::get<KeyScriptError>(r).message.find("at token 2"), std::string::npos) << bad;
    }
}

// Named keys glued to plain text, as people write them, mean what the spaced script means.
TEST(KeyScript, NamesGluedToPlainText) {
    struct Case {
        const char* glued;
        const char* spaced;
    };
    const Case cases[] = {
        {"50<Enter>", "5 0 <Enter>"},
        {"<Esc>q", "<Esc> q"},
        {"x<Lt>y<Gt>", "x <Lt> y <Gt>"},
        {"a>b", "a > b"},
        {"<Enter>>", "<Enter> >"},
        {"<F8><Idle>C280.2<Enter>", "<F8> <Idle> C 2 8 0 . 2 <Enter>"},
        {"14.2<Enter><Idle:3><Shot:a.png>x", "1 4 . 2 <Enter> <Idle:3> <Shot:a.png> x"},
        {"<Ctrl-A><Up><Up>", "<Ctrl-A> <Up> <Up>"},
        {"q<Idle:0>y", "q y"},
    };
    // Compares the fields one by one, including those that a given kind of item does not use.
    auto same = [](const ScriptItem& a, const ScriptItem& b) {
        return a.kind == b.kind && a.key == b.key && a.idle_polls == b.idle_polls &&
               a.function_key == b.function_key && a.output == b.output && a.path == b.path;
    };
    for (const Case& c : cases) {
        const auto glued = parse_ok(c.glued);
        const auto spaced = parse_ok(c.spaced);
        // Equal sizes keep the loop below within both lists.
        ASSERT_EQ(glued.size(), spaced.size()) << c.glued;
        for (std::size_t i = 0; i < glued.size(); ++i)
            EXPECT_TRUE(same(glued[i], spaced[i])) << c.glued << " item " << i;
    }
}

// A "<" inside a token always begins a name; one that begins no known name is an error
// naming it and its token.
TEST(KeyScript, GluedNamesThatNameNothingAreErrors) {
    struct Case {
        const char* script;
        const char* message;
    };
    // The position counts tokens parted by blanks, not items: <Bogus> is the fourth name or key of
    // its script but lies in token 2. A name runs from its "<" to the next ">", so "<<Enter>" is
    // quoted whole. With no ">" or nothing between the two, it is malformed rather than unknown.
    const Case cases[] = {
        {"50<Entr>", "unknown key name \"<Entr>\" at token 1"},
        {"x 50<", "malformed key name \"<\" at token 2"},
        {"a<b", "malformed key name \"<b\" at token 1"},
        {"1<>2", "malformed key name \"<>\" at token 1"},
        {"<Enter><F11>", "unknown key name \"<F11>\" at token 1"},
        {"5<Idle:x>", "bad idle count in \"<Idle:x>\" at token 1"},
        {"q <Shot:>x", "missing path in \"<Shot:>\" at token 2"},
        {"<<Enter>", "unknown key name \"<<Enter>\" at token 1"},
        {"<Enter> <Up>z<Bogus>", "unknown key name \"<Bogus>\" at token 2"},
    };
    for (const Case& c : cases) {
        auto r = parse_key_script(c.script);
        ASSERT_TRUE(std::holds_alternative<KeyScriptError>(r)) << c.script;
        EXPECT_EQ(std::get<KeyScriptError>(r).message, c.message) << c.script;
    }
}

// The poll that returns "b" passes <F4> on its way, so the function key reads 0 before it and 4
// after it. The 3 given to the constructor allows three empty polls once the script is used up,
// and the fourth throws; with 0, as in the tests above, the first one does.
TEST(HeadlessPlatform, FunctionKeysArePostedByThePollThatReachesThem) {
    HeadlessPlatform p(parse_ok("a <F4> b"), 3);
    EXPECT_EQ(p.poll_key(), "a");
    EXPECT_EQ(p.take_function_key(), 0);
    EXPECT_EQ(p.poll_key(), "b");
    EXPECT_EQ(p.take_function_key(), 4);
    EXPECT_EQ(p.poll_key(), "");
    EXPECT_EQ(p.poll_key(), "");
    EXPECT_EQ(p.poll_key(), "");
    EXPECT_THROW((void)p.poll_key(), ProgramExit);
}

}  // namespace
}  // namespace kalvero
