#include "app/engine_commands.h"

#include <cmath>
#include <cstdio>
#include <span>
#include <string_view>

#include "entry/measured_start.h"
#include "entry/start_impedance.h"
#include "files/network_file.h"
#include "rf/rf.h"
#include "rf/sweep.h"
#include "settings/config.h"

namespace kalvero {
namespace {

// Neither 0 nor a value the arithmetic cannot use: what the program asks for again.
bool usable(double v) { return v != 0.0 && std::isfinite(v); }

// %.17g: every double reads back exactly.
std::string number(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.17g", v);
    return buf;
}

// A type or connection letter as one field: the letter, "-" for none or a blank, the code
// in brackets for anything else a file may hold.
std::string letter(char c) {
    const auto code = static_cast<unsigned char>(c);
    if (code == 0 || code == ' ') return "-";
    if (code > ' ' && code < 127) return std::string(1, c);
    return "[" + std::to_string(code) + "]";
}

// A fixed start saved from a Touchstone file (the keyword section names it) follows that
// file again, at the port saved with it, as a load of the network makes it.
void follow_measured_file(FileNetwork& n, const NetworkFileLines& lines, const std::string& path) {
    const KeywordSection section = keyword_section(lines);
    if (section.bad_line)
        n.notice = path + ": line " + std::to_string(*section.bad_line) +
                   " has a keyword with values it cannot have and is ignored";
    const std::optional<FollowedStart> followed =
        follow_saved_measured_start(n.net, n.start, section, path);
    if (!followed || !followed->fault) return;
    if (!n.notice.empty()) n.notice += "; ";
    n.notice += path + ": the start's Touchstone file " + followed->path +
                " cannot be taken; the fixed start saved with the network is used";
}

void line(std::string& out, std::initializer_list<std::string_view> fields) {
    bool first = true;
    for (const std::string_view f : fields) {
        if (!first) out += ' ';
        out += f;
        first = false;
    }
    out += '\n';
}

}  // namespace

std::variant<FileNetwork, std::string> read_file_network(const std::string& path,
                                                         const Config& config) {
    const std::optional<NetworkFileLines> lines = read_network_file(path);
    if (!lines) return path + ": cannot read it as a file";
    if (!has_file_signature(*lines))
        return path + ": not a network file (its first line is not " + std::string(kFileSignature) +
               ")";
    NetworkFileValues values = network_file_values(*lines);
    FileNetwork n{values.net, values.start, {}};
    n.net.light_speed_m_per_us = config.light_speed_m_per_us;
    if (!usable(n.net.z0_ohm)) return path + ": no usable Z0 (" + number(n.net.z0_ohm) + " ohm)";
    if (!n.net.start_set()) return path + ": the network has no start impedance";
    follow_measured_file(n, *lines, path);
    return n;
}

std::vector<Complex> file_network_nodes(const FileNetwork& n, double fo_mhz) {
    const NetworkState& net = n.net;
    std::vector<Complex> nodes(static_cast<std::size_t>(net.element_count) + 1);
    const Complex start = start_gamma_at(net, n.start, fo_mhz);
    (void)rf::ladder_end_gamma(net.elements, net.element_count, start,
                               {net.z0_ohm, fo_mhz, net.light_speed_m_per_us}, nodes);
    return nodes;
}

std::string eval_report(const FileNetwork& n, std::string& error) {
    const NetworkState& net = n.net;
    if (!usable(net.fo_mhz)) {
        error = "no usable working frequency (" + number(net.fo_mhz) + " MHz)";
        return {};
    }
    const std::vector<Complex> nodes = file_network_nodes(n, net.fo_mhz);
    std::string out;
    line(out, {"fo_mhz", number(net.fo_mhz)});
    line(out, {"z0_ohm", number(net.z0_ohm)});
    line(out, {"light_speed_m_per_us", number(net.light_speed_m_per_us)});
    line(out, {"node", "type", "conn", "value", "x_or_zline", "velocity_factor", "loss_db_per_m",
               "gamma_re", "gamma_im"});
    line(out, {"0", "start", "-", "-", "-", "-", "-", number(nodes[0].re), number(nodes[0].im)});
    for (int i = 1; i <= net.element_count; ++i) {
        const Element& e = net.element(i);
        const Complex g = nodes[static_cast<std::size_t>(i)];
        line(out, {std::to_string(i), letter(code(e.type)), letter(code(e.conn)), number(e.value),
                   number(e.x_or_zline), number(e.velocity_factor), number(e.loss_db_per_m),
                   number(g.re), number(g.im)});
    }

    const Complex end = nodes.back();
    const ReadoutValues v = rf::readout_values(end, net.z0_ohm, net.fo_mhz);
    line(out, {"readouts", "node", std::to_string(net.element_count)});
    struct Quantity {
        std::string_view name;
        double value;
        std::string_view unit;
    };
    const Quantity quantities[] = {
        {"R", v.r, "ohm"},         {"X", v.x, "ohm"},
        {"Cs", v.cs, "pF"},        {"Ls", v.ls, "uH"},
        {"|z|", v.z_mag, "ohm"},   {"G", v.g_shown, "S"},
        {"B", v.b_shown, "S"},     {"Cp", v.cp, "pF"},
        {"Lp", v.lp, "uH"},        {"Q", v.q, "-"},
        {"SWR", v.swr, "-"},       {"|r|", v.gamma_mag, "-"},
        {"phi", v.phi_deg, "deg"}, {"Rer", end.re, "-"},
        {"Imr", end.im, "-"},      {"dB", v.return_loss_db, "dB"},
    };
    for (const Quantity& q : quantities) line(out, {q.name, number(q.value), q.unit});
    return out;
}

std::vector<rf::SweepPoint> sweep_file_network(const FileNetwork& n, const SweepRange& range) {
    const NetworkState& net = n.net;
    const long count = range.point_count();
    if (count <= 0) return {};
    const auto size = static_cast<std::size_t>(count);
    std::vector<double> frequencies(size);
    for (std::size_t k = 0; k < size; ++k) frequencies[k] = range.frequency(static_cast<long>(k));
    std::vector<Complex> gammas(size);

    rf::SweepLadder ladder = rf::prepare_sweep(net.elements, net.element_count, net.node_gamma(0),
                                               net.z0_ohm, net.light_speed_m_per_us);
    if (follows_fo(net.start_mode)) {
        // The start moves with the frequency: one point at a time, from its own start.
        for (std::size_t k = 0; k < size; ++k) {
            ladder.start_gamma = start_gamma_at(net, n.start, frequencies[k]);
            rf::sweep_end_gamma(ladder, std::span(&frequencies[k], 1), std::span(&gammas[k], 1));
        }
    } else {
        rf::sweep_end_gamma(ladder, frequencies, gammas);
    }

    std::vector<rf::SweepPoint> points(size);
    for (std::size_t k = 0; k < size; ++k) points[k] = {frequencies[k], gammas[k]};
    return points;
}

}  // namespace kalvero
