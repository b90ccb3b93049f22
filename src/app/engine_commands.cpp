/*
 * Turns a network file into the numbers the command line prints. read_file_network checks the file
 * and builds a FileNetwork, which the other functions take as const and only read. For a report,
 * the node reflections are computed first; the last node gives the read-outs and the first gives
 * the power balance, and one of two writers then prints the same data as text or JSON. A sweep
 * takes its frequencies from the range instead of the file and pairs each end reflection with an
 * efficiency. A start that follows fo is recomputed for every frequency, while a fixed one is
 * reused.
 */
#include "app/engine_commands.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <span>
#include <string_view>

#include "app/report_fields.h"
#include "common/numbers.h"
#include "entry/measured_start.h"
#include "entry/start_impedance.h"
#include "files/network_file.h"
#include "rf/power.h"
#include "rf/rf.h"
#include "rf/sweep.h"
#include "settings/config.h"

namespace kalvero {
namespace {

using report_fields::fields;
using report_fields::json_number;
using report_fields::json_pair;
using report_fields::letter;
using report_fields::line;
using report_fields::number;

// Neither 0 nor a value the arithmetic cannot use: what the program asks for again.
bool usable(double v) { return v != 0.0 && std::isfinite(v); }

constexpr double kInfinity = std::numeric_limits<double>::infinity();

// The keyword section as a load of the network takes it: the elements' losses, and a fixed
// start saved from a Touchstone file (the section names it) follows that file again, at the
// port saved with it.
void follow_measured_file(FileNetwork& n, const NetworkFileLines& lines, const std::string& path) {
    KeywordSection section = keyword_section(lines);
    take_lossy_lines(n.net, section);
    // A bad keyword line does not fail the load. It only leaves a notice, and the rest of the
    // network is still used.
    if (section.bad_line)
        n.notice = path + ": line " + std::to_string(*section.bad_line) +
                   " has a keyword with values it cannot have and is ignored";
    const std::optional<FollowedStart> followed =
        follow_saved_measured_start(n.net, n.start, section, path);
    // Nothing to follow: measured_path stays empty and the start remains as the network file gave
    // it.
    if (!followed) return;
    // measured_path is set only when the Touchstone file was taken. After a fault it stays empty,
    // and the notice alone tells that the saved start is in use.
    if (!followed->fault) {
        n.measured_path = followed->path;
        return;
    }
    // The keyword notice may be there already; both are joined with "; " so that the caller still
    // prints one line.
    if (!n.notice.empty()) n.notice += "; ";
    n.notice += path + ": the start's Touchstone file " + followed->path +
                " cannot be taken; the fixed start saved with the network is used";
}

// Γ at the open circuit, where R + jX has no finite value: the read-outs show a stand-in R.
bool open_circuit(Complex gamma) {
    // This is |1 - Γ|², the denominator of z = (1 + Γ) / (1 - Γ). It is 0 at Γ = 1, while Γ = -1
    // gives 4 and Γ = 0.999 gives about 1e-6, which still counts as a finite impedance near 1999
    // times Z0.
    return (1.0 - gamma.re) * (1.0 - gamma.re) + gamma.im * gamma.im == 0.0;
}

// R and X of a node in ohm, an open circuit's R infinite.
Complex node_z_ohm(Complex gamma, double z0_ohm) {
    // Only R is replaced at an open circuit; X is passed on as series_parallel returns it.
    const rf::SeriesParallel sp = rf::series_parallel(gamma, z0_ohm);
    return {open_circuit(gamma) ? kInfinity : sp.r, sp.x};
}

// Element k's dissipated part of the power entering the input; none where no power enters.
std::optional<double> element_loss(const rf::NetworkPower& p, int k) {
    // An empty efficiency is the sign that no power enters, so the loss is not read then.
    // Otherwise k is used as the index unshifted: element 1 is in slot 1, and k must lie within 1
    // to element_count.
    if (!p.efficiency) return std::nullopt;
    return p.element_loss[static_cast<std::size_t>(k)];
}

std::string eval_text(const NetworkState& net, const std::vector<Complex>& nodes,
                      const std::vector<EvalReadout>& readouts, const rf::NetworkPower& power) {
    std::string out;
    line(out, {"fo_mhz", net.fo_mhz});
    line(out, {"z0_ohm", net.z0_ohm});
    line(out, {"light_speed_m_per_us", net.light_speed_m_per_us});
    for (int i = 0; i <= net.element_count; ++i) {
        const Complex g = nodes[static_cast<std::size_t>(i)];
        const Complex z = node_z_ohm(g, net.z0_ohm);
        if (i == 0) {
            // Node 0 has no element, so "start" and five dashes fill the six element columns. Γ
            // and the impedance thus stand in the same columns on every node line.
            line(out, {"node", "0", "start", "-", "-", "-", "-", "-", g.re, g.im, z.re, z.im});
            continue;
        }
        const Element& e = net.element(i);
        // The row is left open here because a lossy element adds three more values. They come
        // last, so the columns before them do not move, and the newline is added only afterwards.
        fields(out, {"node", std::to_string(i), letter(code(e.type)), letter(code(e.conn)), e.value,
                     e.x_or_zline, e.velocity_factor, e.loss_db_per_m, g.re, g.im, z.re, z.im});
        if (is_lossy(e)) fields(out, {e.q0, e.q0_f0_mhz, loss_law_name(e.loss_law)}, true);
        out += '\n';
    }
    for (const EvalReadout& r : readouts) line(out, {"readout", r.name, r.value, r.unit});
    line(out, {"efficiency", power.efficiency});
    line(out, {"mismatch_loss_db", power.mismatch_loss_db});
    line(out, {"transducer_gain_db", power.transducer_gain_db});
    for (int i = 1; i <= net.element_count; ++i)
        line(out, {"element_loss", std::to_string(i), element_loss(power, i)});
    return out;
}

std::string eval_json(const NetworkState& net, const std::vector<Complex>& nodes,
                      const std::vector<EvalReadout>& readouts, const rf::NetworkPower& power) {
    // ordered_json keeps the keys in the order they are inserted, where the plain json type would
    // sort them by name. Moving an assignment below therefore changes the output.
    nlohmann::ordered_json j = nlohmann::ordered_json::object();
    j["fo_mhz"] = json_number(net.fo_mhz);
    j["z0_ohm"] = json_number(net.z0_ohm);
    j["light_speed_m_per_us"] = json_number(net.light_speed_m_per_us);
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (int i = 0; i <= net.element_count; ++i) {
        const Complex g = nodes[static_cast<std::size_t>(i)];
        // The library makes an object of a braced list when every item is a pair that begins with
        // a string; otherwise the list becomes an array.
        nlohmann::ordered_json node = {
            {"node", i}, {"gamma", json_pair(g)}, {"z_ohm", json_pair(node_z_ohm(g, net.z0_ohm))}};
        if (i > 0) {
            const Element& e = net.element(i);
            node["element"] = {{"type", letter(code(e.type))},
                               {"conn", letter(code(e.conn))},
                               {"value", json_number(e.value)},
                               {"x_or_zline", json_number(e.x_or_zline)},
                               {"velocity_factor", json_number(e.velocity_factor)},
                               {"loss_db_per_m", json_number(e.loss_db_per_m)}};
            if (is_lossy(e)) {
                node["element"]["q0"] = json_number(e.q0);
                node["element"]["q0_f0_mhz"] = json_number(e.q0_f0_mhz);
                node["element"]["loss_law"] = loss_law_name(e.loss_law);
            }
        }
        list.push_back(std::move(node));
    }
    j["nodes"] = std::move(list);
    nlohmann::ordered_json shown = nlohmann::ordered_json::object();
    // The names become keys, so two read-outs of one name would leave a single entry. The units
    // are not written in JSON.
    for (const EvalReadout& r : readouts) shown[std::string(r.name)] = json_number(r.value);
    j["readouts"] = std::move(shown);
    // An absent value keeps its key and is written as null. The explicit ordered_json gives both
    // arms of the conditional one type.
    const auto or_null = [](const std::optional<double>& v) {
        return v ? json_number(*v) : nlohmann::ordered_json(nullptr);
    };
    j["efficiency"] = or_null(power.efficiency);
    j["mismatch_loss_db"] = json_number(power.mismatch_loss_db);
    j["transducer_gain_db"] = or_null(power.transducer_gain_db);
    nlohmann::ordered_json losses = nlohmann::ordered_json::array();
    // This array has no entry for node 0, so index 0 holds element 1, unlike the nodes array,
    // where index 1 does.
    for (int i = 1; i <= net.element_count; ++i) losses.push_back(or_null(element_loss(power, i)));
    j["element_loss"] = std::move(losses);
    // The library writes every double in the fewest digits that read back to it.
    return j.dump(2) + '\n';
}

}  // namespace

// Each failure returns a string and so selects the error side of the variant. The signature is
// checked before any values are taken from the lines, and Z0 and the start before a Touchstone
// file is followed. fo is not checked here: eval_report does that for itself, and a sweep brings
// its own frequencies.
std::variant<FileNetwork, std::string> read_file_network(const std::string& path,
                                                         const Config& config) {
    const std::optional<NetworkFileLines> lines = read_network_file(path);
    if (!lines) return path + ": cannot read it as a file";
    if (!has_file_signature(*lines))
        return path + ": not a network file (its first line is not " + std::string(kFileSignature) +
               ")";
    NetworkFileValues values = network_file_values(*lines);
    FileNetwork n{values.net, values.start, {}, {}};
    // The configured speed of light replaces whatever the parsed network held, and it has to be in
    // place before the ladder is computed.
    n.net.light_speed_m_per_us = config.light_speed_m_per_us;
    if (!usable(n.net.z0_ohm)) return path + ": no usable Z0 (" + number(n.net.z0_ohm) + " ohm)";
    if (!n.net.start_set()) return path + ": the network has no start impedance";
    follow_measured_file(n, *lines, path);
    return n;
}

std::vector<Complex> file_network_nodes(const FileNetwork& n, double fo_mhz) {
    const NetworkState& net = n.net;
    // One slot more than there are elements: node 0 is the start and node i lies behind element i.
    // Without elements the vector has one entry, which is both start and end.
    std::vector<Complex> nodes(static_cast<std::size_t>(net.element_count) + 1);
    const Complex start = start_gamma_at(net, n.start, fo_mhz);
    (void)rf::ladder_end_gamma(net.elements, net.element_count, start,
                               {net.z0_ohm, fo_mhz, net.light_speed_m_per_us}, nodes);
    return nodes;
}

std::vector<EvalReadout> eval_readouts(Complex gamma, double z0_ohm, double fo_mhz) {
    const ReadoutValues v = rf::readout_values(gamma, z0_ohm, fo_mhz);
    const rf::SeriesParallel sp = rf::series_parallel(gamma, z0_ohm);
    // Where the panel shows a stand-in for an infinite value, the value itself.
    const bool open = open_circuit(gamma);  // R, |z|
    const bool short_circuit = sp.r == 0.0 && sp.x == 0.0;
    auto infinite_if = [](bool stand_in, double value) { return stand_in ? kInfinity : value; };
    // The parallel reactance Xp is 0 at a short circuit and infinite without susceptance.
    const double cp = short_circuit ? kInfinity : sp.b == 0.0 ? 0.0 : v.cp;
    const double lp = short_circuit ? 0.0 : sp.b == 0.0 ? kInfinity : v.lp;
    // The order of these rows is the order of the text lines and of the JSON keys. Q becomes
    // infinite only for a pure reactance; with G and B both 0 the value of readout_values is kept.
    return {
        {"R", infinite_if(open, v.r), "ohm"},
        {"X", v.x, "ohm"},
        {"Cs", infinite_if(v.x == 0.0, v.cs), "pF"},
        {"Ls", v.ls, "uH"},
        {"|z|", infinite_if(open, v.z_mag), "ohm"},
        {"G", infinite_if(short_circuit, v.g_shown), "S"},
        {"B", v.b_shown, "S"},
        {"Cp", cp, "pF"},
        {"Lp", lp, "uH"},
        {"Q", infinite_if(sp.g == 0.0 && sp.b != 0.0, v.q), "-"},
        {"SWR", infinite_if(v.gamma_mag == 1.0, v.swr), "-"},
        {"|r|", v.gamma_mag, "-"},
        {"phi", v.phi_deg, "deg"},
        {"Rer", gamma.re, "-"},
        {"Imr", gamma.im, "-"},
        {"dB", v.gamma_mag == 0.0 ? -kInfinity : v.return_loss_db, "dB"},
    };
}

// `error` is written only on failure and is not cleared on success, so a caller that tests it must
// pass an empty string.
std::string eval_report(const FileNetwork& n, EvalFormat format, std::string& error) {
    const NetworkState& net = n.net;
    if (!usable(net.fo_mhz)) {
        error = "no usable working frequency (" + number(net.fo_mhz) + " MHz)";
        return {};
    }
    const std::vector<Complex> nodes = file_network_nodes(n, net.fo_mhz);
    const std::vector<EvalReadout> readouts = eval_readouts(nodes.back(), net.z0_ohm, net.fo_mhz);
    // The power is computed from node 0 under the same Z0, fo and speed of light as the nodes, so
    // both parts of the report describe one state.
    const rf::NetworkPower power =
        rf::network_power(net.elements, net.element_count, nodes.front(),
                          {net.z0_ohm, net.fo_mhz, net.light_speed_m_per_us});
    return format == EvalFormat::json ? eval_json(net, nodes, readouts, power)
                                      : eval_text(net, nodes, readouts, power);
}

std::string measured_range_notice(const FileNetwork& n, double low_mhz, double high_mhz) {
    const std::vector<rf::MeasuredPoint>& points = n.start.start_load.points;
    // The test for no points also guards front() and back(), which are undefined on an empty
    // vector.
    if (n.net.start_mode != StartMode::measured || points.empty()) return {};
    const double first = points.front().freq_mhz;
    const double last = points.back().freq_mhz;
    // The points are taken to be in rising frequency, and an end that falls exactly on the first
    // or last point is still covered. With points from 100 to 200 MHz, a range of 90 to 150 is
    // reported as below only.
    const bool below = low_mhz < first;
    const bool above = high_mhz > last;
    if (!below && !above) return {};
    const std::string where = below && above ? "below and above" : below ? "below" : "above";
    return "the start's Touchstone file " + n.measured_path + " covers " + number(first) + " to " +
           number(last) + " MHz only: " + where + " that the nearest of its points is held";
}

std::vector<rf::SweepPoint> sweep_file_network(const FileNetwork& n, const SweepRange& range) {
    const NetworkState& net = n.net;
    const long count = range.point_count();
    // This must precede the cast, since a negative count would turn into a huge unsigned size.
    if (count <= 0) return {};
    const auto size = static_cast<std::size_t>(count);
    std::vector<double> frequencies(size);
    for (std::size_t k = 0; k < size; ++k) frequencies[k] = range.frequency(static_cast<long>(k));
    std::vector<Complex> gammas(size);

    // The ladder is prepared once for all frequencies. The start given here is final only for a
    // fixed start; otherwise the loop below replaces it before each use.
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

    // The power figures through the ladder itself, a point at a time.
    std::vector<rf::SweepPoint> points(size);
    // The frequency 0 is only a placeholder, set anew for each point before the conditions are
    // used.
    rf::Conditions c{net.z0_ohm, 0.0, net.light_speed_m_per_us};
    const bool follows = follows_fo(net.start_mode);
    for (std::size_t k = 0; k < size; ++k) {
        c.fo_mhz = frequencies[k];
        // The start is chosen by the same rule as for the reflections above, so Γ and the
        // efficiency of a point belong to the same start.
        const Complex start = follows ? start_gamma_at(net, n.start, c.fo_mhz) : net.node_gamma(0);
        points[k] = {frequencies[k], gammas[k],
                     rf::network_efficiency(net.elements, net.element_count, start, c)};
    }
    return points;
}

}  // namespace kalvero
