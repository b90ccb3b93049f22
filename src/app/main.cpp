// The program's entry: the command line, then the window or the headless scripted run.

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "amplifier/two_port_file.h"
#include "app/command_line.h"
#include "app/design_report.h"
#include "app/engine_commands.h"
#include "app/match_report.h"
#include "app/program_outputs.h"
#include "app/program_run.h"
#include "app/twoport_report.h"
#include "app/window_module.h"
#include "common/numbers.h"
#include "files/sweep_export.h"
#include "platform/headless/headless.h"
#include "platform/headless/key_script.h"
#include "platform/printer/printer_sink.h"
#include "settings/config.h"
#include "state.h"

namespace {

using namespace kalvero;

constexpr int kExitOk = 0;
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

// A key script larger than this is refused, as a network or Touchstone file beyond its size is.
constexpr std::size_t kMaxKeyScriptBytes = std::size_t{64} << 20;

void complain(const std::string& message) {
    std::fprintf(stderr, "kalvero: %s\n", message.c_str());
}

// One output; false, after saying why, when it cannot be written.
bool write_output(const State& s, OutputKind kind, const std::string& path) {
    const OutputResult r = write_program_output(s, kind, path);
    if (!r) complain(r.error);
    return r.ok;
}

// The outputs the command line asked for, once the program has ended.
bool write_final_outputs(const CommandLine& cl, const State& s) {
    bool ok = true;
    auto write = [&](OutputKind kind, const std::string& path) {
        if (!path.empty()) ok = write_output(s, kind, path) && ok;
    };
    write(OutputKind::screenshot, cl.screenshot_path);
    write(OutputKind::text, cl.text_path);
    write(OutputKind::state, cl.state_path);
    return ok;
}

// The whole of `in` into `text`, in pieces up to one byte past the limit: a device without an
// end (/dev/zero, or a pipe that never closes its stream of bytes) is refused there instead of
// filling the memory. False, after saying why, when it cannot be read or is too large.
bool read_key_script(std::istream& in, const std::string& name, std::string& text) {
    std::vector<char> piece(64 * 1024);
    while (in && text.size() <= kMaxKeyScriptBytes) {
        in.read(piece.data(), static_cast<std::streamsize>(piece.size()));
        text.append(piece.data(), static_cast<std::size_t>(in.gcount()));
    }
    if (in.bad()) {
        complain("cannot read key script " + name);
        return false;
    }
    if (text.size() > kMaxKeyScriptBytes) {
        complain("key script " + name + " is larger than " +
                 std::to_string(kMaxKeyScriptBytes >> 20) + " MiB");
        return false;
    }
    return true;
}

int run_headless(const CommandLine& cl) {
    std::string script_text;
    if (cl.keys_text) {
        script_text = *cl.keys_text;
    } else if (cl.keys_file == kStandardStreamPath) {
        if (!read_key_script(std::cin, "from the standard input", script_text)) return kExitUsage;
    } else if (!cl.keys_file.empty()) {
        // A directory opens like a file and reads as nothing: it is refused by name.
        std::error_code ec;
        const bool directory = std::filesystem::is_directory(cl.keys_file, ec);
        std::ifstream f(cl.keys_file, std::ios::binary);
        if (directory || !f.is_open()) {
            complain("cannot read key script " + cl.keys_file);
            return kExitUsage;
        }
        if (!read_key_script(f, cl.keys_file, script_text)) return kExitUsage;
    }
    // Checked whole before the run, then read item by item as the polls reach it.
    if (const std::optional<KeyScriptError> err = check_key_script(script_text)) {
        complain("key script: " + err->message);
        return kExitUsage;
    }

    HeadlessPlatform platform(KeyScriptReader(std::move(script_text)));
    if (!cl.printer_path.empty()) platform.printer_sink = make_printer_sink(cl.printer_path);
    auto state = std::make_unique<State>(platform);
    bool ok = true;
    platform.on_output = [&](OutputKind kind, const std::string& path) {
        ok = write_output(*state, kind, path) && ok;
    };
    ok = run_to_end(*state) && ok;
    ok = write_final_outputs(cl, *state) && ok;
    // Each lost job was reported when it was lost; the run still counts as failed.
    if (platform.printer_sink) {
        if (!platform.printer_sink->finish()) {
            complain(platform.printer_sink->error());
            ok = false;
        }
        if (platform.lost_print_jobs > 0) ok = false;
    }
    return ok ? kExitOk : kExitFailure;
}

int run_window(const CommandLine& cl) {
    WindowOptions options;
    options.printer_path = cl.printer_path;
    std::string error;
    std::unique_ptr<Platform> platform = open_window(options, error);
    if (!platform) {
        complain(error.empty() ? "cannot open the window" : error);
        return kExitFailure;
    }
    auto state = std::make_unique<State>(*platform);
    bool ok = run_to_end(*state);
    ok = write_final_outputs(cl, *state) && ok;
    return ok ? kExitOk : kExitFailure;
}

// All of `text` to standard output; false when it cannot be written.
bool print_all(const std::string& text) {
    return std::fwrite(text.data(), 1, text.size(), stdout) == text.size() &&
           std::fflush(stdout) == 0;
}

// A report of the command line on the standard output: the exit status it leaves.
int print_report(const std::string& text) {
    if (print_all(text)) return kExitOk;
    complain("cannot write to the standard output");
    return kExitFailure;
}

// The network file of the command line, read with kvz.cfg of the current directory as the
// program itself reads it; null, with the error said, when it cannot be used.
std::unique_ptr<FileNetwork> read_command_line_network(const CommandLine& cl) {
    Config config;
    read_configuration_file(config);
    std::variant<FileNetwork, std::string> read = read_file_network(cl.network_path, config);
    if (const auto* error = std::get_if<std::string>(&read)) {
        complain(*error);
        return nullptr;
    }
    return std::make_unique<FileNetwork>(std::get<FileNetwork>(std::move(read)));
}

// kalvero eval and kalvero sweep: the engine on the network file, no window. The speed of
// light comes from kvz.cfg of the current directory, as for the program itself.
int run_engine(const CommandLine& cl) {
    const std::unique_ptr<FileNetwork> network = read_command_line_network(cl);
    if (!network) return kExitUsage;
    std::string text;
    std::string range_notice;
    if (cl.subcommand == Subcommand::eval) {
        std::string error;
        text = eval_report(*network, cl.eval_format, error);
        if (!error.empty()) {
            complain(cl.network_path + ": " + error);
            return kExitUsage;
        }
        range_notice = measured_range_notice(*network, network->net.fo_mhz, network->net.fo_mhz);
    } else {
        const std::vector<rf::SweepPoint> points = sweep_file_network(*network, cl.sweep);
        text = cl.sweep_format == SweepFormat::s1p ? sweep_touchstone(points, network->net.z0_ohm)
                                                   : sweep_csv(points);
        const double last = cl.sweep.frequency(cl.sweep.point_count() - 1);
        range_notice = measured_range_notice(*network, std::min(cl.sweep.from_mhz, last),
                                             std::max(cl.sweep.from_mhz, last));
    }
    if (!network->notice.empty()) complain(network->notice);
    if (!range_notice.empty()) complain(cl.network_path + ": " + range_notice);
    return print_report(text);
}

// kalvero design: every matching network for the load typed or for a network file's start,
// printed, and with --write each one written as a network file.
int run_design(const CommandLine& cl) {
    const DesignArguments& a = cl.design;
    synthesis::MatchRequest request;
    std::string where;  // the network file's name, before a word about its start
    std::vector<std::string> notices;
    if (cl.network_path.empty()) {
        Config config;
        read_configuration_file(config);
        request = design_request(a, config.light_speed_m_per_us);
    } else {
        const std::unique_ptr<FileNetwork> network = read_command_line_network(cl);
        if (!network) return kExitUsage;
        where = cl.network_path + ": ";
        auto taken = design_request(*network, a);
        if (const auto* error = std::get_if<std::string>(&taken)) {
            complain(where + *error);
            return kExitUsage;
        }
        request = std::get<synthesis::MatchRequest>(taken);
        if (!network->notice.empty()) notices.push_back(network->notice);
        const std::string range =
            measured_range_notice(*network, network->net.fo_mhz, network->net.fo_mhz);
        if (!range.empty()) notices.push_back(where + range);
    }
    if (const std::optional<std::string> refusal = design_refusal(request)) {
        complain(where + *refusal);
        return kExitUsage;
    }
    const Design design = make_design(request);
    // A Q that neither a Pi nor a T network can have is a bad request; one that only one of
    // them cannot have is said in that family's note.
    if (a.loaded_q && design.result.pi_below_least && design.result.t_below_least) {
        complain(where + "--q " + shortest_text(*a.loaded_q) +
                 " is below the least loaded Q of a Pi or T network between these ends (" +
                 shortest_text(std::min(design.result.least_pi_q, design.result.least_t_q)) + ")");
        return kExitUsage;
    }
    for (const std::string& notice : notices) complain(notice);
    if (!a.write_dir.empty()) {
        if (const OutputResult written = write_design_networks(a.write_dir, design); !written) {
            complain(written.error);
            return kExitFailure;
        }
    }
    return print_report(design_report(design, a.format));
}

// kalvero match: the network file's values for the least worst SWR over the band, printed,
// and with --write the matched network written.
int run_match(const CommandLine& cl) {
    const std::unique_ptr<FileNetwork> network = read_command_line_network(cl);
    if (!network) return kExitUsage;
    const MatchArguments& a = cl.match;
    const BandMatch m = match_file_network(*network, a);
    if (!network->notice.empty()) complain(network->notice);
    const std::string range = measured_range_notice(*network, a.from_mhz, a.to_mhz);
    if (!range.empty()) complain(cl.network_path + ": " + range);
    if (!a.write_path.empty()) {
        if (const OutputResult written = write_matched_network(a.write_path, *network, m);
            !written) {
            complain(written.error);
            return kExitFailure;
        }
    }
    return print_report(match_report(*network, m, a.format));
}

// kalvero twoport: the two-port file's figures at fo, printed.
int run_twoport(const CommandLine& cl) {
    const TwoPortArguments& a = cl.twoport;
    std::variant<rf::TwoPortData, MeasuredFileFault> read = read_two_port_file(a.path);
    if (const auto* fault = std::get_if<MeasuredFileFault>(&read)) {
        complain(a.path + ": " + two_port_fault_text(*fault));
        return kExitUsage;
    }
    const rf::TwoPortData& data = std::get<rf::TwoPortData>(read);
    if (a.nf_db && data.noise.empty()) {
        complain(a.path + ": the file has no noise data for --nf");
        return kExitUsage;
    }
    const TwoPortReport report = make_two_port_report(data, a);
    if (const std::string notice = two_port_range_notice(data, report); !notice.empty())
        complain(a.path + ": " + notice);
    return print_report(two_port_report(report, a.format));
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string_view> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    auto parsed = parse_command_line(args);
    if (auto* err = std::get_if<CommandLineError>(&parsed)) {
        complain(err->message + " (kalvero --help lists the options)");
        return kExitUsage;
    }
    const CommandLine& cl = std::get<CommandLine>(parsed);
    if (cl.help || cl.version) {
        return print_report(cl.help ? usage_text() : "kalvero " KALVERO_VERSION "\n");
    }
    if (cl.subcommand == Subcommand::design) return run_design(cl);
    if (cl.subcommand == Subcommand::match) return run_match(cl);
    if (cl.subcommand == Subcommand::twoport) return run_twoport(cl);
    if (cl.subcommand != Subcommand::none) return run_engine(cl);
    return cl.headless ? run_headless(cl) : run_window(cl);
}
