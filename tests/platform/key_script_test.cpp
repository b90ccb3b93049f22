/*
 * Checks, with literal scripts, how key script text becomes a list of items and how a headless
 * platform plays that list back. The items are either inspected directly or handed to
 * HeadlessPlatform, where successive poll_key calls work through them in order. Polling consumes
 * the script, so the order of the calls in the playback tests is part of what they check.
 */
#include "platform/key_script.h"

#include <gtest/gtest.h>

#include "platform/headless.h"

namespace kalvero {
namespace {

std::vector<ScriptItem> parse_ok(std::string_view text) {
    auto r = parse_key_script(text);
    EXPECT_TRUE(std::holds_alternative<std::vector<ScriptItem>>(r));
    // EXPECT_TRUE does not stop the test, and std::get on the wrong alternative would throw. The
    // empty list lets a caller's size assertion fail before it indexes.
    return std::holds_alternative<std::vector<ScriptItem>>(r) ? std::get<0>(r)
                                                              : std::vector<ScriptItem>{};
}

TEST(KeyScript, PlainTokensAreOneKeyPerCharacter) {
    auto items = parse_ok("I 2.5e-2 <Enter>");
    // Blanks only separate tokens: one key for "I", six for "2.5e-2" and one for <Enter> make
    // eight.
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
    // The arrow and delete keys are two bytes starting with NUL, so their strings need an explicit
    // length; built from the bare literal they would be empty.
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

TEST(HeadlessPlatform, IdleGivesThatManyEmptyPollsAndALongOneCostsNoMemory) {
    HeadlessPlatform p(parse_ok("a <Idle:3> b"), 0);
    EXPECT_EQ(p.poll_key(), "a");
    for (int i = 0; i < 3; ++i) EXPECT_EQ(p.poll_key(), "") << i;
    EXPECT_EQ(p.poll_key(), "b");
    // With 0 as the second argument the poll after the last key ends the program.
    EXPECT_THROW((void)p.poll_key(), ProgramExit);

    auto long_idle = parse_ok("<Idle:100000000> q");
    ASSERT_EQ(long_idle.size(), 2u);
    // The whole count sits in one item, so the list stays at two entries however long the idle is.
    EXPECT_EQ(long_idle[0].idle_polls, 100000000);
}

TEST(KeyScript, UnknownNamesAreErrorsNamingTokenAndPosition) {
    for (const char* bad :
         {"a <Foo>", "a <F11>", "a <Ctrl-1>", "a <Idle:x>", "a <Enter", "a <Shot:>"}) {
        auto r = parse_key_script(bad);
        ASSERT_TRUE(std::holds_alternative<KeyScriptError>(r)) << bad;
        // Tokens are counted from one, and the valid "a" in front makes the bad one the second.
        EXPECT_NE(std::get<KeyScriptError>(r).message.find("at token 2"), std::string::npos) << bad;
    }
}

TEST(HeadlessPlatform, FunctionKeysArePostedByThePollThatReachesThem) {
    HeadlessPlatform p(parse_ok("a <F4> b"), 3);
    EXPECT_EQ(p.poll_key(), "a");
    // The poll that returned "a" stopped there. The next one passes <F4>, posts it and returns "b"
    // in the same call.
    EXPECT_EQ(p.take_function_key(), 0);
    EXPECT_EQ(p.poll_key(), "b");
    EXPECT_EQ(p.take_function_key(), 4);
    // The 3 given to the constructor allows three empty polls after the script's end before the
    // exit.
    EXPECT_EQ(p.poll_key(), "");
    EXPECT_EQ(p.poll_key(), "");
    EXPECT_EQ(p.poll_key(), "");
    EXPECT_THROW((void)p.poll_key(), ProgramExit);
}

}  // namespace
}  // namespace kalvero
