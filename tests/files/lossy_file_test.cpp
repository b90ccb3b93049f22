// Lossy inductors and capacitors in network files: each on a lossy line after the 127
// records, saved and loaded with ctrl-S and ctrl-R, read by kalvero eval; a lossy line that
// cannot hold is dropped and said, the load going on.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "analysis/analysis_state.h"
#include "analysis/sweep.h"
#include "app/engine_commands.h"
#include "files/network_file.h"
#include "rf/power.h"
#include "rf/rf.h"
#include "settings/config.h"
#include "support/file_program.h"

namespace kalvero {
namespace {

namespace fs = std::filesystem;
using testing::file_bytes;
using testing::FileProgram;
using testing::row_text;
using testing::TempDir;
using testing::write_bytes;

std::string directory_of(const TempDir& dir) { return dir.path().string() + "/"; }

// A series C, a shunt L and a line: the C and the L may carry a loss, the line none.
constexpr const char* kNetwork =
    "I I 10 <Enter> X 20 <Enter> <F8> <Idle> C 280.2 <Enter> S <F8> <Idle> L .2802 <Enter> P "
    "<F8> <Idle> T 1.5 <Enter> 75 <Enter> .66 <Enter> .1 <Enter> 0";

void set_loss(Element& e, double q0, double f0_mhz, LossLaw law) {
    e.q0 = q0;
    e.q0_f0_mhz = f0_mhz;
    e.loss_law = law;
}

std::vector<std::string> section_of(const fs::path& file) {
    const NetworkFileLines lines = split_network_file(file_bytes(file));
    if (lines.size() < 127) return {"(short file)"};
    return {lines.begin() + 127, lines.end()};
}

Complex end_gamma_of(const NetworkState& net) {
    return rf::ladder_end_gamma(net.elements, net.element_count, net.node_gamma(0),
                                {net.z0_ohm, net.fo_mhz, net.light_speed_m_per_us});
}

TEST(LossyFile, LossyElementsComeBackThroughCtrlSAndCtrlRAndALosslessFileIsAsBefore) {
    TempDir dir;
    FileProgram a(directory_of(dir), 50.0, 14.2);
    a.type(kNetwork);
    ASSERT_EQ(a.s.net.element_count, 3);
    a.type("<Ctrl-S> 1 <Enter>");
    // Nothing lossy: the 127 records alone, as ever.
    EXPECT_EQ(file_bytes(dir.path() / "1.kvz"), network_file_text(a.s));
    const Complex lossless_end = end_gamma_of(a.s.net);
    const std::array<Element, kElementSlots> lossless_elements = a.s.net.elements;

    set_loss(a.s.net.elements[1], 500.0, 14.2, LossLaw::constant_esr);
    set_loss(a.s.net.elements[2], 80.0, 7.5, LossLaw::skin);
    a.type("<Ctrl-S> 2 <Enter>");
    EXPECT_EQ(section_of(dir.path() / "2.kvz"),
              (std::vector<std::string>{"lossy 1 500 14.2 constant-esr", "lossy 2 80 7.5 skin"}));

    // Another program, whose own network is lossy elsewhere, loads it: the same losses and
    // nothing else lossy, the nodes recomputed with them.
    FileProgram b(directory_of(dir), 75.0, 3.0);
    b.type(
        "I I 30 <Enter> X 0 <Enter> <F8> <Idle> L 1 <Enter> S <F8> <Idle> C 50 <Enter> P "
        "<F8> <Idle> L 2 <Enter> S");
    set_loss(b.s.net.elements[3], 30.0, 3.0, LossLaw::constant_r);
    b.type("<Ctrl-R> 2 <Enter>");
    EXPECT_EQ(b.beeps(), 0u);
    EXPECT_EQ(b.s.net.elements, a.s.net.elements);
    const Complex lossy_end = end_gamma_of(b.s.net);
    EXPECT_NE(lossy_end, lossless_end);
    EXPECT_EQ(b.s.net.node_gamma(3), lossy_end);
    // The load has just recomputed every element; the file says where a recompute starts.
    b.s.net.recompute_from = a.s.net.recompute_from;
    b.type("<Ctrl-S> 3 <Enter>");
    EXPECT_EQ(file_bytes(dir.path() / "3.kvz"), file_bytes(dir.path() / "2.kvz"));

    // And back to the lossless file: every loss gone.
    b.type("<Ctrl-R> 1 <Enter>");
    for (const Element& e : b.s.net.elements) EXPECT_FALSE(e.q0 > 0);
    EXPECT_EQ(b.s.net.node_gamma(3), lossless_end);

    // kalvero eval reads the same losses and the same end.
    const auto read = read_file_network((dir.path() / "2.kvz").string(), Config{});
    ASSERT_TRUE(std::holds_alternative<FileNetwork>(read)) << std::get<std::string>(read);
    const FileNetwork& n = std::get<FileNetwork>(read);
    EXPECT_EQ(n.net.elements, a.s.net.elements);
    EXPECT_TRUE(n.notice.empty()) << n.notice;
    std::string error;
    const nlohmann::json j = nlohmann::json::parse(eval_report(n, EvalFormat::json, error));
    const nlohmann::json& first = j.at("nodes")[1].at("element");
    EXPECT_EQ(first.at("q0"), 500.0);
    EXPECT_EQ(first.at("q0_f0_mhz"), 14.2);
    EXPECT_EQ(first.at("loss_law"), "constant-esr");
    EXPECT_EQ(j.at("nodes")[2].at("element").at("loss_law"), "skin");
    EXPECT_FALSE(j.at("nodes")[3].at("element").contains("q0"));
    EXPECT_NEAR(j.at("nodes")[3].at("gamma")[0].get<double>(), lossy_end.re, 1e-12);
    EXPECT_NEAR(j.at("nodes")[3].at("gamma")[1].get<double>(), lossy_end.im, 1e-12);
    const std::string text = eval_report(n, EvalFormat::text, error);
    EXPECT_NE(text.find(" 500 14.2 constant-esr\n"), std::string::npos) << text;
    EXPECT_NE(text.find(" 80 7.5 skin\n"), std::string::npos) << text;

    // The sweep of the window (what ctrl-W writes) and kalvero sweep take the same losses.
    b.type("<Ctrl-R> 2 <Enter> ! 8 <Enter> 12 <Enter> 2 <Enter>");
    const std::vector<rf::SweepPoint> swept = sweep_file_network(n, {8.0, 12.0, 2.0});
    ASSERT_EQ(swept.size(), 3u);
    ASSERT_EQ(b.s.analysis.sweep.sweep_point_count, 3);
    for (std::size_t k = 0; k < swept.size(); ++k) {
        const rf::SweepPoint& shown = swept_points_with_power(b.s.analysis.sweep)[k];
        ASSERT_TRUE(swept[k].efficiency && shown.efficiency) << k;
        EXPECT_NEAR(*swept[k].efficiency, *shown.efficiency, 1e-12) << k;
        const rf::Conditions at{50.0, swept[k].frequency_mhz, n.net.light_speed_m_per_us};
        const std::optional<double> lossless =
            rf::network_power(lossless_elements, 3, n.net.node_gamma(0), at).efficiency;
        ASSERT_TRUE(lossless);
        EXPECT_LT(*swept[k].efficiency, *lossless - 1e-6) << k;
    }
}

// Lines the section reads but the network cannot hold, and lines it cannot read: the line is
// said on row 24 (the first of them), the element stays lossless, the rest loads.
TEST(LossyFile, ALossyLineTheNetworkCannotHoldIsDroppedAndSaid) {
    struct Case {
        const char* name;
        std::vector<std::string> section;
        const char* row24;
        std::vector<LossLaw> laws;  // elements 1 to 3 after the load
        const char* notice;         // what kalvero eval says, in part; "" for nothing
    };
    using enum LossLaw;
    const Case cases[] = {
        {"good lines",
         {"lossy 2 80 10 constant-r", "lossy 1 300 10 constant-q"},
         "",
         {constant_q, constant_r, lossless},
         ""},
        {"skin effect on a capacitor",
         {"lossy 1 80 10 skin", "lossy 2 80 10 skin"},
         "Line 128 ignored",
         {lossless, skin, lossless},
         "line 128 "},
        {"constant ESR on an inductor",
         {"lossy 1 80 10 constant-q", "lossy 2 80 10 constant-esr"},
         "Line 129 ignored",
         {constant_q, lossless, lossless},
         "line 129 "},
        {"a line is no L or C",
         {"lossy 3 80 10 constant-q"},
         "Line 128 ignored",
         {lossless, lossless, lossless},
         "line 128 "},
        {"an empty slot is no L or C",
         {"lossy 1 80 10 constant-q", "lossy 4 80 10 constant-q"},
         "Line 129 ignored",
         {constant_q, lossless, lossless},
         "line 129 "},
        {"a bad element number after one the network cannot hold",
         {"lossy 3 80 10 constant-q", "lossy 9 80 10 constant-q"},
         "Line 128 ignored",
         {lossless, lossless, lossless},
         "line 128 "},
        {"an element the network cannot hold after a line without its law",
         {"lossy 2 80 10", "lossy 3 80 10 constant-q", "lossy 2 80 10 skin"},
         "Line 128 ignored",
         {lossless, skin, lossless},
         "line 128 "},
        {"Q0 of 0",
         {"lossy 2 0 10 constant-q"},
         "Line 128 ignored",
         {lossless, lossless, lossless},
         "line 128 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        FileProgram a(directory_of(dir), 50.0, 14.2);
        a.type(kNetwork);
        a.type("<Ctrl-S> 7 <Enter>");
        std::string bytes = file_bytes(dir.path() / "7.kvz");
        for (const std::string& line : c.section) bytes += line + "\r\n";
        write_bytes(dir.path() / "7.kvz", bytes);

        FileProgram b(directory_of(dir));
        b.type("<Ctrl-R> 7 <Enter>");
        EXPECT_EQ(b.beeps(), std::string(c.row24).empty() ? 0u : 1u);
        EXPECT_EQ(row_text(b.s.screen, 24, 60, 60 + std::string(c.row24).size() - 1), c.row24);
        EXPECT_EQ(b.s.net.element_count, 3) << "the load goes on";
        for (int k = 1; k <= 3; ++k) {
            const Element& e = b.s.net.elements[static_cast<std::size_t>(k)];
            EXPECT_EQ(e.loss_law, c.laws[static_cast<std::size_t>(k - 1)]) << "element " << k;
            EXPECT_EQ(is_lossy(e), e.loss_law != lossless) << "element " << k;
        }

        const auto read = read_file_network((dir.path() / "7.kvz").string(), Config{});
        ASSERT_TRUE(std::holds_alternative<FileNetwork>(read));
        const FileNetwork& n = std::get<FileNetwork>(read);
        EXPECT_EQ(n.net.elements, b.s.net.elements);
        if (std::string(c.notice).empty())
            EXPECT_TRUE(n.notice.empty()) << n.notice;
        else
            EXPECT_NE(n.notice.find(c.notice), std::string::npos) << n.notice;
    }
}

// The match of a 10 ohm load to 50 ohm at 10 MHz, a series 318.3 nH at the load and a shunt
// 636.6 pF, with the inductor's Q0 of 100 and then the capacitor's of 1000 as well.
TEST(LossyFile, EvalGivesThePowerOfTheLossyMatch) {
    struct Case {
        double capacitor_q0;
        double gamma_mag;
        double efficiency;
    };
    for (const Case& c : {Case{0.0, 0.0099, 0.9804}, Case{1000.0, 0.0105, 0.9785}}) {
        SCOPED_TRACE(c.capacitor_q0);
        TempDir dir;
        FileProgram a(directory_of(dir), 50.0, 10.0);
        a.type(
            "I I 10 <Enter> X 0 <Enter> <F8> <Idle> L .3183 <Enter> S <F8> <Idle> C 636.6 "
            "<Enter> P");
        set_loss(a.s.net.elements[1], 100.0, 10.0, LossLaw::constant_q);
        if (c.capacitor_q0 > 0)
            set_loss(a.s.net.elements[2], c.capacitor_q0, 10.0, LossLaw::constant_q);
        a.type("<Ctrl-S> 1 <Enter>");
        const auto read = read_file_network((dir.path() / "1.kvz").string(), Config{});
        ASSERT_TRUE(std::holds_alternative<FileNetwork>(read));
        std::string error;
        const nlohmann::json j = nlohmann::json::parse(
            eval_report(std::get<FileNetwork>(read), EvalFormat::json, error));
        EXPECT_NEAR(j.at("readouts").at("|r|").get<double>(), c.gamma_mag, 5e-5);
        const double efficiency = j.at("efficiency").get<double>();
        EXPECT_NEAR(efficiency, c.efficiency, 5e-5);
        const double mag = j.at("readouts").at("|r|").get<double>();
        EXPECT_NEAR(j.at("mismatch_loss_db").get<double>(), -10 * std::log10(1 - mag * mag), 1e-12);
        EXPECT_NEAR(j.at("transducer_gain_db").get<double>(),
                    10 * std::log10((1 - mag * mag) * efficiency), 1e-12);
        ASSERT_EQ(j.at("element_loss").size(), 2u);
        const double l1 = j.at("element_loss")[0].get<double>();
        const double l2 = j.at("element_loss")[1].get<double>();
        EXPECT_NEAR(efficiency + l1 + l2, 1.0, 1e-12);
        EXPECT_GT(l1, 0.0);
        EXPECT_EQ(l2 > 0.0, c.capacitor_q0 > 0);
    }
}

// With no power entering (an open end behind a series inductor), the figures that are
// fractions of it are none.
TEST(LossyFile, EvalGivesNoEfficiencyWhereNoPowerEnters) {
    TempDir dir;
    FileProgram a(directory_of(dir), 50.0, 10.0);
    a.type("I C 1 <Enter> 0 <Enter> <F8> <Idle> L .3 <Enter> S");
    a.type("<Ctrl-S> 1 <Enter>");
    const auto read = read_file_network((dir.path() / "1.kvz").string(), Config{});
    ASSERT_TRUE(std::holds_alternative<FileNetwork>(read));
    std::string error;
    const FileNetwork& n = std::get<FileNetwork>(read);
    const nlohmann::json j = nlohmann::json::parse(eval_report(n, EvalFormat::json, error));
    EXPECT_TRUE(j.at("efficiency").is_null()) << j.dump();
    EXPECT_TRUE(j.at("transducer_gain_db").is_null());
    EXPECT_TRUE(j.at("element_loss")[0].is_null());
    // |Γ| of the end is 1 to rounding.
    EXPECT_GT(j.at("mismatch_loss_db").get<double>(), 100.0);
    const std::string text = eval_report(n, EvalFormat::text, error);
    for (const char* line :
         {"\nefficiency -\n", "\ntransducer_gain_db -\n", "\nelement_loss 1 -\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line << text;
}

}  // namespace
}  // namespace kalvero
