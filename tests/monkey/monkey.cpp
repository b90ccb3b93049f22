// The random-key monkey: a seeded stream of keys weighted like real use, fed to a headless
// program, with the data model's invariants checked after every main-loop pass.
//
// Usage: kalvero_monkey [--keys N] [--seed S] [--record FILE]
// Runs in a scratch directory of its own (removed at the end). On a broken invariant it
// prints the invariant and the last keys as a key script, and aborts; --record writes every
// key typed as a key script, to replay the run with the headless program.
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "files/network_file.h"
#include "frame/frame.h"
#include "platform/api/keys.h"
#include "platform/api/platform.h"
#include "state.h"
#include "support/invariants.h"

namespace {

using namespace kalvero;

// splitmix64: small, fast and the same on every machine.
struct Random {
    std::uint64_t state;
    std::uint64_t next() {
        std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    int below(int n) { return static_cast<int>(next() % static_cast<std::uint64_t>(n)); }
};

constexpr char kCtrlP = keys::ctrl('P'), kCtrlR = keys::ctrl('R'), kCtrlS = keys::ctrl('S'),
               kCtrlT = keys::ctrl('T');

// What the monkey types, by weight: numbers and Enter for the prompts, the element letters
// and connections of the editor, tuning keys, every command key, answers and restarts.
struct KeyGroup {
    int weight;
    std::string_view keys;  // one key is picked from the group
};
constexpr char kControlKeys[] = {kCtrlP,     kCtrlR,           kCtrlS,       kCtrlT,
                                 keys::kEsc, keys::kBackspace, keys::kEnter, 0};
constexpr KeyGroup kGroups[] = {
    {24, "0123456789"},
    {4, ".-E"},
    {12, "\r"},
    {3, "\x1b"},
    {2, "\x08"},
    {10, "ASDFGHJKZXCVBNM,asdfghjkzxcvbnm;"},
    {6, "LCTMZSP01234 "},
    {8, "#Tt=^POIYWU!/$+-?"},
    {4, {kControlKeys, 4}},
    {3, "ynhPENDLi<>\\\t "},
    {1, "r"},
    {1, "q"},
};
constexpr int kArrowWeight = 10;
constexpr int kFunctionKeyWeight = 5;
constexpr int kEmptyWeight = 6;

class MonkeyPlatform : public Platform {
  public:
    MonkeyPlatform(std::uint64_t seed, std::uint64_t keys) : random_{seed}, budget_(keys) {}

    Screen& screen() override { return screen_; }

    std::string poll_key() override {
        if (typed_ >= budget_) throw ProgramExit{0};
        ++typed_;
        std::string key = pick();
        remember(key);
        return key;
    }
    int take_function_key() override {
        if (pending_.empty()) return 0;
        const int k = pending_.front();
        pending_.pop_front();
        return k;
    }
    void set_key_repeat(int) override {}
    void printer_write(std::span<const std::uint8_t>) override {}
    bool end_print_job() override { return true; }

    [[nodiscard]] std::uint64_t typed() const { return typed_; }

    // Every key so far as a key script, kept when `recording` (--record).
    bool recording = false;
    std::vector<std::string> record;
    // The last keys as a key script, to keep as a test case.
    [[nodiscard]] std::string recent_script() const {
        std::string out;
        for (const std::string& t : recent_) out += t + " ";
        return out;
    }

  protected:
    void do_beep() override {}
    void do_wait_seconds(int) override {}

  private:
    std::string pick() {
        int total = kArrowWeight + kFunctionKeyWeight + kEmptyWeight;
        for (const KeyGroup& g : kGroups) total += g.weight;
        int r = random_.below(total);
        if ((r -= kEmptyWeight) < 0) return {};
        if ((r -= kArrowWeight) < 0) {
            constexpr int arrows[] = {scan::kUp, scan::kDown, scan::kLeft, scan::kRight};
            return extended_key(arrows[random_.below(4)]);
        }
        if ((r -= kFunctionKeyWeight) < 0) {
            const int f = 1 + random_.below(10);
            pending_.push_back(f);
            recent_.push_back("<F" + std::to_string(f) + ">");
            trim();
            return {};
        }
        for (const KeyGroup& g : kGroups) {
            if ((r -= g.weight) < 0) {
                const char c = g.keys[static_cast<std::size_t>(
                    random_.below(static_cast<int>(g.keys.size())))];
                return std::string(1, c);
            }
        }
        return {};
    }
    void remember(const std::string& key) {
        if (key.empty()) {
            recent_.push_back("<Idle>");
        } else if (key.size() == 2) {
            const int sc = static_cast<unsigned char>(key[1]);
            recent_.push_back(sc == scan::kUp     ? "<Up>"
                              : sc == scan::kDown ? "<Down>"
                              : sc == scan::kLeft ? "<Left>"
                                                  : "<Right>");
        } else {
            const unsigned char c = static_cast<unsigned char>(key[0]);
            if (c == 13)
                recent_.push_back("<Enter>");
            else if (c == 27)
                recent_.push_back("<Esc>");
            else if (c == 8)
                recent_.push_back("<Backspace>");
            else if (c == 9)
                recent_.push_back("<Tab>");
            else if (c == ' ')
                recent_.push_back("<Space>");
            else if (c == '<')
                recent_.push_back("<Lt>");
            else if (c == '>')
                recent_.push_back("<Gt>");
            else if (c >= 1 && c <= 26)
                recent_.push_back("<Ctrl-" + std::string(1, static_cast<char>('A' + c - 1)) + ">");
            else
                recent_.push_back(std::string(1, static_cast<char>(c)));
        }
        trim();
    }
    void trim() {
        if (recording) record.push_back(recent_.back());
        while (recent_.size() > 400) recent_.pop_front();
    }

    Screen screen_;
    Random random_;
    std::uint64_t budget_;
    std::uint64_t typed_ = 0;
    std::deque<int> pending_;
    std::deque<std::string> recent_;
};

// Network files the monkey's ctrl-R may find beside its own saves: numbers 1 to 9 hold a
// signature and then corrupt values (huge, negative, fractional and non-finite counts and
// codes, lines cut short, random bytes), drawn from the seed.
void lay_corrupt_network_files(std::uint64_t seed) {
    constexpr const char* kHostile[] = {"99", "-1",  "2.5", "1e308", "NaN", "-1e308", "1E-320",
                                        "8",  "0",   "9",   "'",     ",",   "\"",     "1e999",
                                        "-0", "255", "84",  "48",    "52",  "4.5",    "32767"};
    Random random{seed ^ 0x5EEDull};
    for (int n = 1; n <= 9; ++n) {
        std::ofstream out(std::to_string(n) + ".kvz", std::ios::binary);
        out << std::string(kFileSignature) << "\r\n";
        const int lines = n == 9 ? 20 : kNetworkFileLines + random.below(4) - 2;
        for (int line = 2; line <= lines; ++line) {
            const int pick = random.below(40);
            if (pick < 21)
                out << kHostile[pick];
            else if (pick < 30)
                out << ' ' << random.below(10);
            else if (pick < 34)
                for (int b = random.below(12); b > 0; --b)
                    out << static_cast<char>(random.below(256));
            out << "\r\n";
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    std::uint64_t keys = 100000, seed = 1;
    std::string record_path;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string_view name = argv[i];
        if (name == "--keys")
            keys = std::strtoull(argv[i + 1], nullptr, 10);
        else if (name == "--seed")
            seed = std::strtoull(argv[i + 1], nullptr, 10);
        else if (name == "--record")
            record_path = std::filesystem::absolute(argv[i + 1]).string();
        else {
            std::fprintf(stderr, "usage: kalvero_monkey [--keys N] [--seed S] [--record FILE]\n");
            return 2;
        }
    }
    char scratch[] = "/tmp/kalvero-monkey-XXXXXX";
    if (!mkdtemp(scratch) || chdir(scratch) != 0) {
        std::perror("kalvero_monkey: scratch directory");
        return 1;
    }

    lay_corrupt_network_files(seed);
    MonkeyPlatform platform(seed, keys);
    platform.recording = !record_path.empty();
    auto s = std::make_unique<State>(platform);
    std::uint64_t passes = 0;
    int most_elements = 0;
    const char* broken = nullptr;
    try {
        start_up(*s);
        for (;;) {
            main_loop_pass(*s);
            ++passes;
            if ((broken = testing::broken_invariant(*s))) break;
            most_elements = std::max(most_elements, s->net.element_count);
            s->frame.quit_confirmed = false;  // a quit ends nothing here: the monkey goes on
        }
    } catch (const ProgramExit&) {
    }
    if (broken)
        std::fprintf(stderr, "kalvero_monkey: the scratch directory is kept: %s\n", scratch);
    else
        std::filesystem::remove_all(scratch);
    if (platform.recording) {
        std::ofstream out(record_path);
        for (const std::string& t : platform.record) out << t << '\n';
    }
    if (broken) {
        std::fprintf(stderr, "kalvero_monkey: seed %llu, key %llu: invariant broken: %s\n",
                     static_cast<unsigned long long>(seed),
                     static_cast<unsigned long long>(platform.typed()), broken);
        std::fprintf(stderr, "last keys: %s\n", platform.recent_script().c_str());
        std::abort();
    }
    std::printf(
        "kalvero_monkey: seed %llu: %llu keys, %llu main-loop passes, up to %d elements, "
        "invariants held\n",
        static_cast<unsigned long long>(seed), static_cast<unsigned long long>(platform.typed()),
        static_cast<unsigned long long>(passes), most_elements);
    return 0;
}
