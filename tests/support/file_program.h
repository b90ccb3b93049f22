#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "chart/chart.h"
#include "frame/frame.h"
#include "platform/headless/headless.h"
#include "platform/headless/key_script.h"
#include "state.h"
#include "support/harness.h"
#include "support/screen_text.h"
#include "support/temp_dir.h"

namespace kalvero::testing {

// The headless front end that also notes what row 22 of the message area says whenever the
// program waits, and for how long: a notice is gone again by the time the command ends.
class NoticePlatform : public HeadlessPlatform {
  public:
    NoticePlatform() : HeadlessPlatform({}, 50) {}
    std::vector<std::string> notices;

  protected:
    void do_wait_seconds(int seconds) override {
        notices.push_back(row_text(screen(), 22, 60, 78) + "|" + std::to_string(seconds));
    }
};

// A program after start-up with the chart picture and a new network of the given Z0 and fo,
// its network directory a temporary directory (or `directory` put in front as it is).
struct FileProgram {
    explicit FileProgram(const std::string& directory, double z0_ohm = 50.0, double fo_mhz = 10.0,
                         char language = 'E')
        : s(platform) {
        s.language = language;
        s.config.network_directory = directory;
        s.screen.reset_mode();
        build_q_circle_table(s);
        make_letter_sprites(s);
        (void)load_chart_picture_file(s.chart.picture, KALVERO_DATA_DIR "/kvz.pic");
        keys(typed(z0_ohm) + " <Enter> " + typed(fo_mhz) + " <Enter>");
        run(start_new_network);
    }

    // A number as a user types it: no trailing zeros.
    static std::string typed(double v) {
        std::ostringstream out;
        out << v;
        return out.str();
    }

    void keys(std::string_view script) { append_keys(platform, script); }

    // Runs `command` until it returns, or until the script is used up in the middle of it.
    template <class F>
    bool run(F&& command) {
        return run_until_exit(s, std::forward<F>(command));
    }

    // Types the script into the main loop, then gives it one more pass for deferred work.
    void type(std::string_view script) {
        keys(script);
        run([this](State&) {
            while (!platform.script_used_up()) main_loop_pass(s);
            main_loop_pass(s);
        });
    }

    [[nodiscard]] std::uint64_t beeps() const { return platform.beep_count(); }

    NoticePlatform platform;
    State s;
};

inline std::string file_bytes(const std::filesystem::path& path) {
    return file_contents(path.string());
}

inline void write_bytes(const std::filesystem::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

// Every path under `dir`, relative to it, with the content of each regular file.
inline std::set<std::string> directory_listing(const std::filesystem::path& dir) {
    std::set<std::string> entries;
    for (const auto& e : std::filesystem::recursive_directory_iterator(dir)) {
        std::string entry = std::filesystem::relative(e.path(), dir).string();
        if (e.is_regular_file()) entry += " = " + file_bytes(e.path());
        entries.insert(entry);
    }
    return entries;
}

}  // namespace kalvero::testing
