/*
 * Turns a matching request into a sorted list of solutions, renders that list as text or JSON, and
 * writes each solution as a network file. The request is built from typed values or from the start
 * of a network file, and design_refusal gives the reason when it cannot be designed for.
 * make_design then runs the synthesis, rates each solution and sorts them into a Design, which the
 * report and the file writer only read. The file writer numbers solutions by their place in
 * Design::matches, so that order must not change between printing and writing.
 */
#include "app/design_report.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string_view>

#include "app/engine_commands.h"
#include "app/report_fields.h"
#include "chart/chart.h"
#include "common/numbers.h"
#include "entry/start_impedance.h"
#include "platform/files/replace_file.h"
#include "rf/rf.h"

namespace kalvero {
namespace {

using report_fields::json_number;
using report_fields::json_pair;
using report_fields::letter;
using report_fields::line;
using report_fields::number;

using synthesis::Family;
using synthesis::MatchRefusal;
using synthesis::MatchRequest;
using synthesis::Solution;

// The text report walks the families in this order and counts solutions as it goes, while the
// network files are numbered by the sorted matches. The two numberings agree only while this order
// is also the enum order that sort_matches compares by. A family missing here would drop out of
// the text report but not out of the JSON.
constexpr Family kFamilies[] = {Family::l, Family::pi, Family::t, Family::stub,
                                Family::double_stub};

// R + jX as one would write it: "200 - j100".
std::string impedance_text(Complex z) {
    // The sign is taken from the sign bit and the digits from the magnitude, so a negative
    // reactance never shows two signs; a reactance of -0.0 reads as "- j" too.
    const bool minus = std::signbit(z.im);
    return number(z.re) + (minus ? " - j" : " + j") + number(std::abs(z.im));
}

// Zero, negatives and NaN fail the comparison, and infinity fails the second test.
bool usable_positive(double v) { return v > 0.0 && std::isfinite(v); }

// The unit of an element's value in the element editor.
std::string_view value_unit(ElementType t) {
    switch (t) {
        case ElementType::l:
            return "uH";
        case ElementType::c:
            return "pF";
        case ElementType::line:
            return "m";
        case ElementType::z:
            return "ohm";
        case ElementType::transformer:
        case ElementType::none:
            break;
    }
    // A placeholder rather than an empty string, so that an element row keeps the same number of
    // blank-separated fields for every type.
    return "-";
}

// Keeps the order of d.matches. The pointers refer into that vector, so they hold only while the
// Design lives and its matches are neither resized nor reordered.
std::vector<const DesignedMatch*> of_family(const Design& d, Family f) {
    std::vector<const DesignedMatch*> out;
    for (const DesignedMatch& m : d.matches)
        if (m.solution.family == f) out.push_back(&m);
    return out;
}

// What the list says where a family has no solution for a reason the user can change or
// should know; empty where there is nothing to say.
std::string family_note(const Design& d, Family f, bool listed) {
    // `listed` matters for Pi and T alone, whose absence is explained by the loaded Q. The double
    // stub's note depends on the flag the synthesis sets, whether or not anything is listed.
    const synthesis::MatchResult& m = d.result;
    const std::string name(synthesis::family_name(f));
    if ((f == Family::pi || f == Family::t) && !listed) {
        const double least = f == Family::pi ? m.least_pi_q : m.least_t_q;
        return name + ": no solution for this Q (" + number(m.loaded_q) +
               "); a Q above the least, " + number(least) + ", gives them";
    }
    if (f == Family::double_stub && m.double_stub_forbidden)
        return name +
               ": stubs an eighth of a wavelength apart, the first at the load, cannot match "
               "this load (its conductance is too large for that spacing)";
    return {};
}

std::string report_text(const Design& d) {
    const MatchRequest& r = d.request;
    const synthesis::MatchResult& m = d.result;
    std::string out;
    line(out, {"fo_mhz", number(r.fo_mhz)});
    line(out, {"z0_ohm", number(r.z0_ohm)});
    line(out, {"light_speed_m_per_us", number(r.light_speed_m_per_us)});
    line(out, {"load_ohm", number(r.load_ohm.re), number(r.load_ohm.im)});
    line(out, {"target_ohm", number(r.target_ohm.re), number(r.target_ohm.im)});
    line(out, {"loaded_q", number(m.loaded_q)});
    line(out, {"least_pi_q", number(m.least_pi_q)});
    line(out, {"least_t_q", number(m.least_t_q)});
    // n runs on across the families, while the element number k below starts again at 1 for each
    // solution.
    int n = 0;
    for (const Family f : kFamilies) {
        const std::vector<const DesignedMatch*> listed = of_family(d, f);
        for (const DesignedMatch* match : listed) {
            line(out, {"solution", std::to_string(++n), synthesis::family_name(f), "max_q",
                       number(match->max_q), "bandwidth_mhz",
                       match->bandwidth_mhz ? number(*match->bandwidth_mhz) : "none"});
            int k = 0;
            for (const Element& e : match->solution.elements)
                out += design_element_row(e, ++k, r.fo_mhz, r.light_speed_m_per_us) + '\n';
        }
        // Asked for even when the family has no solutions, since that is when a Pi or T note is
        // due; it follows whatever the family listed.
        const std::string note = family_note(d, f, !listed.empty());
        if (!note.empty()) out += "note " + note + '\n';
    }
    return out;
}

std::string report_json(const Design& d) {
    const MatchRequest& r = d.request;
    const synthesis::MatchResult& m = d.result;
    nlohmann::ordered_json j = nlohmann::ordered_json::object();
    j["fo_mhz"] = json_number(r.fo_mhz);
    j["z0_ohm"] = json_number(r.z0_ohm);
    j["light_speed_m_per_us"] = json_number(r.light_speed_m_per_us);
    j["load_ohm"] = json_pair(r.load_ohm);
    j["target_ohm"] = json_pair(r.target_ohm);
    j["loaded_q"] = json_number(m.loaded_q);
    j["least_pi_q"] = json_number(m.least_pi_q);
    j["least_t_q"] = json_number(m.least_t_q);
    j["double_stub_cannot_match"] = m.double_stub_forbidden;
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    // Follows the sorted matches directly, without grouping by family, and leaves a solution's
    // number to its place in the array.
    for (const DesignedMatch& match : d.matches) {
        nlohmann::ordered_json elements = nlohmann::ordered_json::array();
        for (const Element& e : match.solution.elements)
            elements.push_back(design_element_json(e, r.fo_mhz, r.light_speed_m_per_us));
        // Starts as null so that the key is present in every solution; where the text says "none",
        // the JSON has null.
        nlohmann::ordered_json bandwidth = nullptr;
        if (match.bandwidth_mhz) bandwidth = json_number(*match.bandwidth_mhz);
        list.push_back({{"family", synthesis::family_name(match.solution.family)},
                        {"elements", std::move(elements)},
                        {"max_q", json_number(match.max_q)},
                        {"bandwidth_mhz", std::move(bandwidth)}});
    }
    j["solutions"] = std::move(list);
    // The library writes every double in the fewest digits that read back to it.
    return j.dump(2) + '\n';
}

// Removes the files this run made, after a failure.
void remove_all(const std::vector<std::string>& paths) {
    // Failures to remove are ignored: the caller is already reporting the error that led here.
    for (const std::string& p : paths) std::remove(p.c_str());
}

// A line's length in wavelengths on the line itself at fo.
double wavelengths(const Element& e, double fo_mhz, double light_speed_m_per_us) {
    // MHz times microseconds cancel, so the result is a plain ratio. A line of 1 m at 75 MHz, with
    // 300 m/us and a velocity factor of 0.5, has a wavelength of 300 * 0.5 / 75 = 2 m and gives
    // 0.5.
    return e.value * fo_mhz / (light_speed_m_per_us * e.velocity_factor);
}

}  // namespace

std::string design_element_row(const Element& e, int k, double fo_mhz,
                               double light_speed_m_per_us) {
    // k is only printed, and the row carries no line end: the caller adds it.
    std::string row = "element " + std::to_string(k) + " " + letter(code(e.type)) + " " +
                      letter(code(e.conn)) + " " + number(e.value) + " " +
                      std::string(value_unit(e.type));
    // This test and the one for a line are independent; an element that meets both gets the loss
    // fields first.
    if (is_lossy(e))
        row += " q0 " + number(e.q0) + " f0_mhz " + number(e.q0_f0_mhz) + " law " +
               loss_law_name(e.loss_law);
    if (e.type == ElementType::line)
        row += " z_line_ohm " + number(e.x_or_zline) + " velocity_factor " +
               number(e.velocity_factor) + " wavelengths " +
               number(wavelengths(e, fo_mhz, light_speed_m_per_us));
    return row;
}

nlohmann::ordered_json design_element_json(const Element& e, double fo_mhz,
                                           double light_speed_m_per_us) {
    // Unlike the text row, this has neither a number nor a unit; the value is in the unit
    // value_unit gives for the type.
    nlohmann::ordered_json element = {{"type", letter(code(e.type))},
                                      {"connection", letter(code(e.conn))},
                                      {"value", json_number(e.value)}};
    if (is_lossy(e)) {
        element["q0"] = json_number(e.q0);
        element["f0_mhz"] = json_number(e.q0_f0_mhz);
        element["law"] = loss_law_name(e.loss_law);
    }
    if (e.type == ElementType::line) {
        element["z_line_ohm"] = json_number(e.x_or_zline);
        element["velocity_factor"] = json_number(e.velocity_factor);
        element["wavelengths"] = json_number(wavelengths(e, fo_mhz, light_speed_m_per_us));
    }
    return element;
}

MatchRequest design_request(const DesignArguments& a, double light_speed_m_per_us) {
    MatchRequest r;
    // Nothing is checked here: a missing load becomes a default Complex, and judging the request
    // is left to design_refusal.
    r.load_ohm = a.load_ohm.value_or(Complex{});
    r.z0_ohm = a.z0_ohm;
    r.fo_mhz = a.fo_mhz;
    // Without a target the match ends at Z0 with no reactance, so z0_ohm must hold its final value
    // before this call.
    r.target_ohm = a.target_ohm.value_or(Complex{a.z0_ohm, 0.0});
    r.light_speed_m_per_us = light_speed_m_per_us;
    r.loaded_q = a.loaded_q;
    r.inductor_q0 = a.inductor_q0;
    r.capacitor_q0 = a.capacitor_q0;
    return r;
}

std::variant<MatchRequest, std::string> design_request(const FileNetwork& n,
                                                       const DesignArguments& a) {
    const NetworkState& net = n.net;
    // fo and Z0 are tested first because the start's reflection coefficient is taken at fo and
    // turned into ohms with Z0.
    if (!usable_positive(net.fo_mhz))
        return "no usable working frequency (" + number(net.fo_mhz) + " MHz)";
    if (!usable_positive(net.z0_ohm)) return "no usable Z0 (" + number(net.z0_ohm) + " ohm)";
    const Complex g = start_gamma_at(net, n.start, net.fo_mhz);
    const Complex load = rf::gamma_to_ohm(g, net.z0_ohm);
    // A reflection coefficient of 1 has no finite impedance, which is how an open circuit shows up
    // here.
    if (!std::isfinite(load.re) || !std::isfinite(load.im))
        return "the start impedance at " + number(net.fo_mhz) +
               " MHz is an open circuit: no network matches it";
    // The file's load, Z0 and fo replace those in the arguments, while the target and the Q values
    // stay as typed. With no target typed, the other overload therefore falls back to the file's
    // Z0.
    DesignArguments from_file = a;
    from_file.load_ohm = load;
    from_file.z0_ohm = net.z0_ohm;
    from_file.fo_mhz = net.fo_mhz;
    return design_request(from_file, net.light_speed_m_per_us);
}

std::optional<std::string> design_refusal(const MatchRequest& r) {
    switch (synthesis::check_request(r)) {
        case MatchRefusal::none:
            return std::nullopt;
        case MatchRefusal::load_not_passive:
            return "the load " + impedance_text(r.load_ohm) +
                   " ohm has no resistance above 0: no network matches it";
        case MatchRefusal::target_not_passive:
            return "the target " + impedance_text(r.target_ohm) +
                   " ohm has no resistance above 0: no network matches it";
        case MatchRefusal::load_is_target:
            return "the load " + impedance_text(r.load_ohm) +
                   " ohm is the target already: there is nothing to match";
        case MatchRefusal::bad_values:
            // Leaves the switch for the general message below, which lists the numbers instead of
            // naming a single cause.
            break;
    }
    return "no usable numbers to design with (Z0 " + number(r.z0_ohm) + " ohm, fo " +
           number(r.fo_mhz) + " MHz, the speed of light " + number(r.light_speed_m_per_us) +
           " m/us, the load " + impedance_text(r.load_ohm) + " ohm)";
}

void sort_matches(std::vector<DesignedMatch>& matches) {
    std::stable_sort(matches.begin(), matches.end(),
                     [](const DesignedMatch& a, const DesignedMatch& b) {
                         if (a.solution.family != b.solution.family)
                             return a.solution.family < b.solution.family;
                         // Reached only within one family. A solution with a bandwidth goes before
                         // one without, and two without compare as equal, which keeps the ordering
                         // consistent and leaves them in their earlier order. Bandwidths of 3,
                         // none and 8 MHz come out as 8, 3, none.
                         if (!a.bandwidth_mhz || !b.bandwidth_mhz)
                             return a.bandwidth_mhz.has_value() && !b.bandwidth_mhz;
                         return *a.bandwidth_mhz > *b.bandwidth_mhz;
                     });
}

Design make_design(const MatchRequest& r) {
    Design d;
    d.request = r;
    d.result = synthesis::design_matches(r);
    // Each solution is copied, so sorting the matches leaves d.result.solutions in the order the
    // synthesis gave.
    for (const Solution& s : d.result.solutions)
        d.matches.push_back({s, synthesis::largest_node_q(s.elements, r),
                             synthesis::swr2_bandwidth_mhz(s.elements, r)});
    sort_matches(d.matches);
    return d;
}

std::string design_report(const Design& d, EvalFormat format) {
    return format == EvalFormat::json ? report_json(d) : report_text(d);
}

NetworkFileValues design_network_values(const MatchRequest& r, const Solution& s) {
    NetworkFileValues v;
    NetworkState& net = v.net;
    net.fo_mhz = r.fo_mhz;
    net.z0_ohm = r.z0_ohm;
    net.light_speed_m_per_us = r.light_speed_m_per_us;
    // The count is capped at kMaxElements, so elements past that limit are left out of the
    // network.
    const int count = static_cast<int>(std::min<std::size_t>(s.elements.size(), kMaxElements));
    // Network elements are stored from index 1, so the solution's element 0 goes to slot 1; node 0
    // is the start.
    for (int i = 0; i < count; ++i)
        net.elements[static_cast<std::size_t>(i) + 1] = s.elements[static_cast<std::size_t>(i)];
    net.element_count = count;
    // Marks all the elements for recomputing, since only node 0 is filled in here. Three elements
    // give the range 1 to 3, and an empty solution gives 0 to 0.
    net.recompute_from = count > 0 ? 1 : 0;
    net.recompute_to = count;
    // The start as R + jX typed in ohm: a fixed start, its marker where the load draws it.
    net.start_mode = StartMode::immittance;
    // The load is divided by Z0 first because the conversion takes a normalised impedance. A load
    // of 100 ohm with Z0 of 50 becomes 2, and (2 - 1) / (2 + 1) gives a reflection coefficient of
    // 1/3.
    const Complex g = rf::z_to_gamma({r.load_ohm.re / r.z0_ohm, r.load_ohm.im / r.z0_ohm});
    net.nodes[0] = {g.re, g.im, true};
    const Complex at = gamma_to_viewport(g);
    net.start_marker_x = at.re;
    net.start_marker_y = at.im;
    StartState& st = v.start;
    st.start_kind = 'I';
    st.start_unit = 'X';
    // The entries keep the load's exact values; only the shown copies pass through
    // nudge_for_display.
    st.start_entry_1 = r.load_ohm.re;
    st.start_entry_2 = r.load_ohm.im;
    st.start_shown_1 = nudge_for_display(r.load_ohm.re);
    st.start_shown_2 = nudge_for_display(r.load_ohm.im);
    // The same start in polar form, with the angle in degrees from -180 to 180; the 1/3 above
    // shows as magnitude 1/3 at 0 degrees.
    st.start_shown_mag = std::hypot(g.re, g.im);
    st.start_shown_phase = std::atan2(g.im, g.re) * kDegreesPerRadian;
    return v;
}

OutputResult write_design_networks(const std::string& dir, const Design& d) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // A directory that is already there is not an error, so ec is set only when it could not be
    // made.
    fs::create_directories(dir, ec);
    if (ec) return OutputResult::failure("cannot make the directory " + dir + ": " + ec.message());
    std::vector<std::string> paths;
    // A first pass checks every name before the second writes anything, so a clash on the last
    // file still leaves the directory without new files.
    for (std::size_t k = 1; k <= d.matches.size(); ++k) {
        std::string path = (fs::path(dir) / (std::to_string(k) + ".kvz")).string();
        // The link itself is examined, so even a link to nothing counts as taken. The type is
        // tested instead of ec because a missing file may set ec as well; any status other than
        // not_found stops the run.
        const fs::file_status status = fs::symlink_status(path, ec);
        if (status.type() != fs::file_type::not_found)
            return OutputResult::failure(path + " exists already: design overwrites no file");
        paths.push_back(std::move(path));
    }
    std::vector<std::string> written;
    for (std::size_t k = 0; k < d.matches.size(); ++k) {
        const std::string& path = paths[k];
        const std::string text =
            network_file_text(design_network_values(d.request, d.matches[k].solution));
        // Zero means success; any other value is an error number that strerror can put into words.
        const int error = create_new_file(path, text);
        if (error != 0) {
            // A path joins `written` only after its file was made, so a failure on the third file
            // removes the first two and touches nothing that this run did not create.
            remove_all(written);
            return OutputResult::failure("cannot write " + path + ": " + std::strerror(error));
        }
        written.push_back(path);
    }
    return OutputResult::success();
}

}  // namespace kalvero
