// kalvero eval and kalvero sweep against the screen: the same network file loaded with ctrl-R
// shows the same nodes and read-outs, and sweeps through the same points.
#include "app/engine_commands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/sweep.h"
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
    double efficiency = 0.0;  // NaN for none
    std::vector<double> element_loss;
};

// The text form: every line a name and its values.
Report parse_report(const std::string& text) {
    Report r;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::vector<std::string> f;
        for (std::string w; fields >> w;) f.push_back(w);
        // A line of the wrong shape is a failure, and is not read.
        // A lossy element's node line ends in its Q0, f0 and law.
        const std::size_t fields_wanted = f.empty()                ? 0
                                          : f[0] == "readout"      ? 4
                                          : f[0] == "node"         ? (f.size() == 15 ? 15 : 12)
                                          : f[0] == "element_loss" ? 3
                                                                   : 2;
        if (f.size() != fields_wanted || f.size() < 2) {
            ADD_FAILURE() << "\"" << line << "\"";
            continue;
        }
        if (f[0] == "readout") {
            r.readouts[f[1]] = std::stod(f[2]);
        } else if (f[0] == "node") {
            EXPECT_EQ(std::stoul(f[1]), r.nodes.size()) << line;
            r.nodes.push_back({std::stod(f[8]), std::stod(f[9])});
        } else if (f[0] == "element_loss") {
            EXPECT_EQ(std::stoul(f[1]), r.element_loss.size() + 1) << line;
            r.element_loss.push_back(f[2] == "-" ? NAN : std::stod(f[2]));
        } else if (f[0] == "efficiency") {
            r.efficiency = f[1] == "-" ? NAN : std::stod(f[1]);
        } else {
            EXPECT_TRUE(f[0] == "fo_mhz" || f[0] == "z0_ohm" || f[0] == "light_speed_m_per_us" ||
                        f[0] == "mismatch_loss_db" || f[0] == "transducer_gain_db")
                << line;
        }
    }
    return r;
}

// A JSON number, or the string an infinity is written as.
double json_value(const nlohmann::json& j) {
    if (j.is_string()) {
        EXPECT_TRUE(j == "inf" || j == "-inf") << j;
        return j == "inf" ? HUGE_VAL : -HUGE_VAL;
    }
    return j.get<double>();
}

// The JSON form, read as the text form is.
Report parse_json_report(const std::string& text) {
    Report r;
    const nlohmann::json j = nlohmann::json::parse(text);
    for (const nlohmann::json& node : j.at("nodes")) {
        EXPECT_EQ(node.at("node"), r.nodes.size());
        r.nodes.push_back({json_value(node.at("gamma")[0]), json_value(node.at("gamma")[1])});
    }
    for (const auto& [name, value] : j.at("readouts").items()) r.readouts[name] = json_value(value);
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
        const std::string text = eval_report(network, EvalFormat::text, error);
        EXPECT_EQ(error, "");
        EXPECT_TRUE(text.starts_with("fo_mhz 14.2\nz0_ohm 50\n")) << text;
        const Report as_text = parse_report(text);
        const Report as_json = parse_json_report(eval_report(network, EvalFormat::json, error));
        EXPECT_EQ(error, "");

        // Another program, on another network, loads the file and selects the network end.
        FileProgram screen("", 75.0, 3.0);
        screen.type("I I 5 <Enter> X 5 <Enter> <F8> <Idle> L 2 <Enter> S");
        screen.type("<Ctrl-R> 1 <Enter>");
        for (int i = 0; i < c.elements; ++i) screen.type("<F6> <Idle>");
        const State& s = screen.s;
        ASSERT_EQ(s.net.element_count, c.elements);
        EXPECT_EQ(s.net.readout_row, c.elements == 0 ? 9 : c.elements);

        for (const Report* report : {&as_text, &as_json}) {
            SCOPED_TRACE(report == &as_text ? "text" : "json");
            ASSERT_EQ(report->nodes.size(), static_cast<std::size_t>(c.elements) + 1);
            for (int i = 0; i <= c.elements; ++i) {
                EXPECT_EQ(report->nodes[static_cast<std::size_t>(i)].re, s.net.nodes[i].gamma_re)
                    << i;
                EXPECT_EQ(report->nodes[static_cast<std::size_t>(i)].im, s.net.nodes[i].gamma_im)
                    << i;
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
            ASSERT_EQ(report->readouts.size(), std::size(shown));
            for (const auto& [name, value] : shown) {
                ASSERT_TRUE(report->readouts.count(name)) << name;
                EXPECT_EQ(report->readouts.at(name), value) << name;
            }
        }
    }
}

// Where the panel shows a stand-in for an infinite value, eval writes the infinity, as text
// ("inf") and as JSON (the string "inf", which JSON readers take and float() converts).
TEST(EngineCommands, EvalWritesInfinitiesWhereThePanelShowsStandIns) {
    struct Singular {
        const char* what;
        const char* keys;                   // the start of a network without elements
        std::vector<std::string> infinite;  // read-outs that are "inf"
        std::vector<std::pair<std::string, std::string>> written;  // other read-outs as text
    };
    const Singular cases[] = {
        {"a short circuit",
         "I I 0 <Enter> X 0 <Enter>",
         {"G", "Cs", "Cp", "SWR"},
         {{"R", "0"}, {"X", "0"}, {"dB", "0"}, {"|r|", "1"}, {"Lp", "0"}}},
        {"an open circuit",
         "I C 1 <Enter> 0 <Enter>",
         {"R", "|z|", "Cs", "Lp", "SWR"},
         {{"X", "0"}, {"G", "0"}, {"dB", "0"}, {"Q", "0"}, {"Cp", "0"}}},
        {"a pure reactance", "I C 1 <Enter> 90 <Enter>", {"Q", "SWR"}, {{"R", "0"}}},
        {"a perfect match",
         "I I 50 <Enter> X 0 <Enter>",
         {"Cs", "Lp"},
         {{"dB", "-inf"}, {"SWR", "1"}, {"R", "50"}, {"|r|", "0"}, {"Q", "0"}, {"Cp", "0"}}},
        {"an ordinary point",
         "I I 25 <Enter> X 10 <Enter>",
         {},
         {{"R", "25"}, {"X", "10.000000000000005"}, {"SWR", "2.1049233092751733"}}},
    };
    for (const Singular& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        CurrentDirectory cwd(dir.path());
        save_case({c.what, c.keys, 0});
        const FileNetwork network = read_case();
        std::string error;
        const std::string text = eval_report(network, EvalFormat::text, error);
        const nlohmann::json json =
            nlohmann::json::parse(eval_report(network, EvalFormat::json, error));
        const nlohmann::json& readouts = json.at("readouts");
        ASSERT_EQ(readouts.size(), 16u);
        // The panel's stand-ins are never written; every read-out is a number or "inf".
        for (const auto& [name, value] : readouts.items()) {
            SCOPED_TRACE(name);
            if (value.is_string()) {
                EXPECT_TRUE(value == "inf" || value == "-inf") << value;
                continue;
            }
            ASSERT_TRUE(value.is_number()) << value;
            const double v = std::fabs(value.get<double>());
            EXPECT_TRUE(v == 0.0 || (v > 1e-15 && v < 1e15)) << value;
        }
        std::vector<std::string> infinite;
        for (const auto& [name, value] : readouts.items())
            if (value == "inf") infinite.push_back(name);
        std::vector<std::string> want = c.infinite;
        std::sort(want.begin(), want.end());
        EXPECT_EQ(infinite, want);
        for (const std::string& name : c.infinite)
            EXPECT_NE(text.find("\nreadout " + name + " inf "), std::string::npos) << name;
        for (const auto& [name, value] : c.written)
            EXPECT_NE(text.find("\nreadout " + name + " " + value + " "), std::string::npos)
                << name << " " << value << "\n"
                << text;
        // Node 0 is the start, with Z in ohm.
        ASSERT_EQ(json.at("nodes").size(), 1u);
        EXPECT_EQ(json.at("nodes")[0].at("gamma").size(), 2u);
        EXPECT_EQ(json.at("nodes")[0].at("z_ohm")[0], readouts.at("R"));
        EXPECT_EQ(json.at("fo_mhz"), 14.2);
        EXPECT_EQ(json.at("z0_ohm"), 50.0);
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
            const rf::SweepPoint& screen_point =
                swept_points_with_power(screen.s.analysis.sweep)[k];
            EXPECT_EQ(points[k].frequency_mhz, screen_point.frequency_mhz) << k;
            EXPECT_NEAR(points[k].gamma.re, screen_point.gamma.re, 1e-12) << k;
            EXPECT_NEAR(points[k].gamma.im, screen_point.gamma.im, 1e-12) << k;
            // The power columns of both CSVs come from the same efficiency.
            ASSERT_EQ(points[k].efficiency.has_value(), screen_point.efficiency.has_value()) << k;
            if (points[k].efficiency) {
                EXPECT_NEAR(*points[k].efficiency, *screen_point.efficiency, 1e-12) << k;
            }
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
        EXPECT_EQ(eval_report(network, EvalFormat::text, error), "");
        EXPECT_NE(error.find("no usable working frequency"), std::string::npos) << error;
    }
}

// A sweep or an fo that leaves the frequencies of the start's Touchstone file holds its
// nearest point: said once, naming the file and its range.
TEST(EngineCommands, ASweepOutsideTheMeasuredFileSaysSo) {
    TempDir dir;
    CurrentDirectory cwd(dir.path());
    std::ofstream("load.s1p") << kLoadFile;  // 5 to 15 MHz
    save_case(kCases[6]);
    const FileNetwork measured = read_case();
    struct Range {
        double low, high;
        const char* where;  // nullptr: nothing to say
    };
    const Range ranges[] = {
        {8.0, 12.0, nullptr},           {5.0, 15.0, nullptr},  {14.2, 14.2, nullptr},
        {1.0, 12.0, "below"},           {4.999, 5.0, "below"}, {8.0, 20.0, "above"},
        {1.0, 20.0, "below and above"}, {16.0, 16.0, "above"},
    };
    for (const Range& r : ranges) {
        SCOPED_TRACE(::testing::Message() << r.low << " to " << r.high);
        const std::string notice = measured_range_notice(measured, r.low, r.high);
        if (!r.where) {
            EXPECT_EQ(notice, "");
            continue;
        }
        const std::string tail = std::string("load.s1p covers 5 to 15 MHz only: ") + r.where +
                                 " that the nearest of its points is held";
        EXPECT_TRUE(notice.starts_with("the start's Touchstone file ")) << notice;
        EXPECT_TRUE(notice.ends_with(tail)) << notice;
    }
    // A start that follows no file has nothing to say.
    save_case(kCases[0]);
    EXPECT_EQ(measured_range_notice(read_case(), 1.0, 100.0), "");
}

TEST(EngineCommands, AStartFromPort2OfATwoPortIsComputedAtThatPort) {
    TempDir dir;
    CurrentDirectory cwd(dir.path());
    // Port 1 reflects fully; port 2 is the load of kLoadFile.
    std::ofstream("two.s2p") << "# MHz S RI R 50\n5 1 0 0 0 0 0 0.2 0.1\n15 1 0 0 0 0 0 0.4 -0.3\n";
    save_case({"port 2", "<Ctrl-T> two.s2p <Enter> 2", 0});
    const FileNetwork network = read_case();
    EXPECT_EQ(network.notice, "");
    EXPECT_EQ(network.net.start_mode, StartMode::measured);
    EXPECT_EQ(network.start.start_port, 2);
    const Complex at_10 = file_network_nodes(network, 10.0).front();
    EXPECT_NEAR(at_10.re, 0.3, 1e-15);
    EXPECT_NEAR(at_10.im, -0.1, 1e-15);
    const std::vector<rf::SweepPoint> points = sweep_file_network(network, {5.0, 15.0, 10.0});
    ASSERT_EQ(points.size(), 2u);
    EXPECT_NEAR(points[0].gamma.re, 0.2, 1e-15);
    EXPECT_NEAR(points[1].gamma.im, -0.3, 1e-15);
}

TEST(EngineCommands, AKeywordLineWithValuesItCannotHaveIsNamedAndTheRestHolds) {
    TempDir dir;
    CurrentDirectory cwd(dir.path());
    std::ofstream("load.s1p") << kLoadFile;
    save_case(kCases[6]);
    std::ofstream("1.kvz", std::ios::binary | std::ios::app) << "port 9\r\n";
    const FileNetwork network = read_case();
    EXPECT_NE(network.notice.find("line 129"), std::string::npos) << network.notice;
    EXPECT_EQ(network.net.start_mode, StartMode::measured) << "the load goes on";
}

}  // namespace
}  // namespace kalvero
