// kalvero eval and kalvero sweep against the screen: the same network file loaded with ctrl-R
// shows the same nodes and read-outs, and sweeps through the same points.
#include "app/engine_commands.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "settings/config.h"
#include "support/file_program.h"
#include "support/temp_dir.h"

namespace kalvero {
namespace {

using testing::CurrentDirectory;
using testing::FileProgram;
using testing::TempDir;

// 5 MHz: 0.2 + j0.1, 15 MHz: 0.4 - j0.3 at 50 ohm.
constexpr const char* kLoadFile = "# MHz S RI R 50\n5 0.2 0.1\n15 0.4 -0.3\n";

struct Case {
    const char* name;
    const char* keys;  // the start and the elements, typed into a new network
    int elements;
};

// Every way of giving the start, with every kind of element among them.
const Case kCases[] = {
    {"R + jX, the L-network of the README",
     "I I 10 <Enter> X 20 <Enter> <F8> <Idle> C 280.2 <Enter> S <F8> <Idle> L .2802 <Enter> P", 2},
    {"|r| and phi, with a line, a stub, a transformer and a Z",
     "I C .4 <Enter> 120 <Enter> <F8> <Idle> T 1.5 <Enter> 75 <Enter> .66 <Enter> .1 <Enter> 0 "
     "<F8> <Idle> T .9 <Enter> 50 <Enter> .8 <Enter> 0 <Enter> 4 <F8> <Idle> M 1.4 <Enter> "
     "<F8> <Idle> Z 12 <Enter> -30 <Enter> S",
     4},
    {"R with C in series", "I I 30 <Enter> C 150 <Enter> <F8> <Idle> L .5 <Enter> S", 1},
    {"R with L in series",
     "I I 30 <Enter> L .5 <Enter> <F8> <Idle> C 100 <Enter> S <F8> <Idle> C 80 <Enter> P", 2},
    {"G with C in parallel", "I A .01 <Enter> C 200 <Enter> <F8> <Idle> L 1 <Enter> S", 1},
    {"G with L in parallel", "I A .02 <Enter> L 1.2 <Enter> <F8> <Idle> C 50 <Enter> P", 1},
    {"a Touchstone load", "<Ctrl-T> load.s1p <Enter> <F8> <Idle> L .3 <Enter> P", 1},
    {"no element", "I I 25 <Enter> X 10 <Enter>", 0},
};

// What eval printed: the nodes' Γ and every read-out by name.
struct Report {
    std::vector<Complex> nodes;
    std::map<std::string, double> readouts;
};

Report parse_report(const std::string& text) {
    Report r;
    std::istringstream in(text);
    std::string line;
    bool readouts = false;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::vector<std::string> f;
        for (std::string w; fields >> w;) f.push_back(w);
        if (f.empty()) continue;
        if (f[0] == "readouts") {
            readouts = true;
        } else if (readouts && f.size() == 3) {
            r.readouts[f[0]] = std::stod(f[1]);
        } else if (f.size() == 9 && std::isdigit(static_cast<unsigned char>(f[0][0]))) {
            EXPECT_EQ(std::stoul(f[0]), r.nodes.size()) << line;
            r.nodes.push_back({std::stod(f[7]), std::stod(f[8])});
        }
    }
    return r;
}

// The network of the case typed into a program at Z0 = 50 ohm, fo = 14.2 MHz and saved as
// 1.kvz in the current directory.
void save_case(const Case& c) {
    FileProgram p("", 50.0, 14.2);
    p.type(c.keys);
    ASSERT_EQ(p.s.net.element_count, c.elements);
    ASSERT_TRUE(p.s.net.start_set());
    p.type("<Ctrl-S> 1 <Enter>");
    ASSERT_EQ(p.beeps(), 0u);
}

FileNetwork read_case() {
    Config config;
    std::variant<FileNetwork, std::string> read = read_file_network("1.kvz", config);
    if (const auto* error = std::get_if<std::string>(&read)) ADD_FAILURE() << *error;
    return std::get_if<FileNetwork>(&read) ? std::get<FileNetwork>(read) : FileNetwork{};
}

TEST(EngineCommands, EvalShowsTheNodesAndReadOutsTheScreenShowsAfterALoad) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        CurrentDirectory cwd(dir.path());
        std::ofstream("load.s1p") << kLoadFile;
        save_case(c);
        const FileNetwork network = read_case();
        EXPECT_EQ(network.notice, "");
        if (std::string_view(c.keys).starts_with("<Ctrl-T>")) {
            EXPECT_EQ(network.net.start_mode, StartMode::measured);
        }
        std::string error;
        const Report report = parse_report(eval_report(network, error));
        EXPECT_EQ(error, "");

        // Another program, on another network, loads the file and selects the network end.
        FileProgram screen("", 75.0, 3.0);
        screen.type("I I 5 <Enter> X 5 <Enter> <F8> <Idle> L 2 <Enter> S");
        screen.type("<Ctrl-R> 1 <Enter>");
        for (int i = 0; i < c.elements; ++i) screen.type("<F6> <Idle>");
        const State& s = screen.s;
        ASSERT_EQ(s.net.element_count, c.elements);
        EXPECT_EQ(s.net.readout_row, c.elements == 0 ? 9 : c.elements);

        ASSERT_EQ(report.nodes.size(), static_cast<std::size_t>(c.elements) + 1);
        for (int i = 0; i <= c.elements; ++i) {
            EXPECT_EQ(report.nodes[static_cast<std::size_t>(i)].re, s.net.nodes[i].gamma_re) << i;
            EXPECT_EQ(report.nodes[static_cast<std::size_t>(i)].im, s.net.nodes[i].gamma_im) << i;
        }
        const ReadoutValues& v = s.readouts;
        const std::pair<const char*, double> shown[] = {
            {"R", v.r},
            {"X", v.x},
            {"Cs", v.cs},
            {"Ls", v.ls},
            {"|z|", v.z_mag},
            {"G", v.g_shown},
            {"B", v.b_shown},
            {"Cp", v.cp},
            {"Lp", v.lp},
            {"Q", v.q},
            {"SWR", v.swr},
            {"|r|", v.gamma_mag},
            {"phi", v.phi_deg},
            {"Rer", s.net.readout_gamma.re},
            {"Imr", s.net.readout_gamma.im},
            {"dB", v.return_loss_db},
        };
        ASSERT_EQ(report.readouts.size(), std::size(shown));
        for (const auto& [name, value] : shown) {
            ASSERT_TRUE(report.readouts.count(name)) << name;
            EXPECT_EQ(report.readouts.at(name), value) << name;
        }
    }
}

TEST(EngineCommands, SweepGoesThroughThePointsOfTheScreensSweep) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        CurrentDirectory cwd(dir.path());
        std::ofstream("load.s1p") << kLoadFile;
        save_case(c);
        const FileNetwork network = read_case();

        // Steps of a quarter add up exactly, so the screen's running fo is 8 + k / 4 too.
        FileProgram screen("", 75.0, 3.0);
        screen.type("<Ctrl-R> 1 <Enter> ! 8 <Enter> 12 <Enter> .25 <Enter>");
        const SweepState& swept = screen.s.analysis.sweep;
        const std::vector<rf::SweepPoint> points = sweep_file_network(network, {8.0, 12.0, 0.25});
        ASSERT_EQ(points.size(), 17u);
        ASSERT_EQ(swept.sweep_point_count, 17);
        for (std::size_t k = 0; k < points.size(); ++k) {
            const rf::SweepPoint& screen_point = swept.sweep_points[k];
            EXPECT_EQ(points[k].frequency_mhz, screen_point.frequency_mhz) << k;
            EXPECT_NEAR(points[k].gamma.re, screen_point.gamma.re, 1e-12) << k;
            EXPECT_NEAR(points[k].gamma.im, screen_point.gamma.im, 1e-12) << k;
        }
        // The network moves across the band: no point stands in for another.
        if (c.elements > 0) {
            EXPECT_NE(points.front().gamma.re, points.back().gamma.re);
        }
    }
}

TEST(EngineCommands, AFileThatCannotServeIsNamedWithItsFault) {
    struct Bad {
        const char* what;
        const char* keys;  // typed before the save; nullptr: `content` is the file
        const char* content;
        const char* message_part;
    };
    const Bad cases[] = {
        {"no such file", nullptr, nullptr, "1.kvz: cannot read it"},
        {"another kind of file", nullptr, "hello\r\n", "1.kvz: not a network file"},
        {"an empty file", nullptr, "", "1.kvz: not a network file"},
        {"a fresh network", "", nullptr, "1.kvz: the network has no start impedance"},
        {"no Z0", nullptr, "P.LANVIRE\r\n 14.2 \r\n 0 \r\n", "1.kvz: no usable Z0"},
    };
    for (const Bad& b : cases) {
        SCOPED_TRACE(b.what);
        TempDir dir;
        CurrentDirectory cwd(dir.path());
        if (b.keys) {
            FileProgram p("", 50.0, 14.2);
            p.type(std::string(b.keys) + " <Ctrl-S> 1 <Enter>");
        } else if (b.content) {
            std::ofstream("1.kvz", std::ios::binary) << b.content;
        }
        std::variant<FileNetwork, std::string> read = read_file_network("1.kvz", Config{});
        ASSERT_TRUE(std::holds_alternative<std::string>(read));
        EXPECT_NE(std::get<std::string>(read).find(b.message_part), std::string::npos)
            << std::get<std::string>(read);
    }

    // A directory by the name is no file either.
    TempDir dir;
    CurrentDirectory cwd(dir.path());
    std::filesystem::create_directory("1.kvz");
    EXPECT_TRUE(std::holds_alternative<std::string>(read_file_network("1.kvz", Config{})));
}

TEST(EngineCommands, AStartWhoseTouchstoneFileIsGoneKeepsItsFixedValueAndSaysSo) {
    TempDir dir;
    CurrentDirectory cwd(dir.path());
    std::ofstream("load.s1p") << kLoadFile;
    save_case(kCases[6]);
    std::filesystem::remove("load.s1p");
    const FileNetwork network = read_case();
    EXPECT_NE(network.notice.find("load.s1p"), std::string::npos) << network.notice;
    EXPECT_EQ(network.net.start_mode, StartMode::immittance);
    // The fixed start holds at every frequency.
    const std::vector<rf::SweepPoint> points = sweep_file_network(network, {8.0, 12.0, 2.0});
    ASSERT_EQ(points.size(), 3u);
    const std::vector<Complex> at_8 = file_network_nodes(network, 8.0);
    const std::vector<Complex> at_12 = file_network_nodes(network, 12.0);
    EXPECT_EQ(at_8.front().re, at_12.front().re);
    EXPECT_EQ(at_8.front().im, at_12.front().im);
}

TEST(EngineCommands, EvalRefusesAFileWithoutAWorkingFrequency) {
    TempDir dir;
    CurrentDirectory cwd(dir.path());
    save_case(kCases[0]);
    FileNetwork network = read_case();
    for (const double fo : {0.0, std::nan(""), HUGE_VAL}) {
        network.net.fo_mhz = fo;
        std::string error;
        EXPECT_EQ(eval_report(network, error), "");
        EXPECT_NE(error.find("no usable working frequency"), std::string::npos) << error;
    }
}

}  // namespace
}  // namespace kalvero
