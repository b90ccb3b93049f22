/*
 * Computes an amplifier's two-port figures at one frequency and writes them as text or JSON.
 * make_two_port_report does the computing and fills a TwoPortReport; the two writers then only
 * read it, converting gains to dB and reflections to ohm as they go. Both writers cover the same
 * items, so a new one belongs in each. Two further functions put a refused file and a frequency
 * outside the file's data into words.
 */
#include "app/twoport_report.h"

#include <cmath>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string_view>

#include "app/report_fields.h"
#include "rf/rf.h"

namespace kalvero {
namespace {

using report_fields::json_number;
using report_fields::json_pair;
using report_fields::line;
using report_fields::number;

// The faults of a refused file in words, in the order of TouchstoneFault.
constexpr std::string_view kFaults[] = {
    "a field of the option line is none of the known ones",
    "a value is not a finite number",
    "a point needs its frequency and four pairs of values",
    "a frequency is not above the one before",
    "the file has no frequency point",
    "[Version] is not 2.x",
    "the file has more than two ports",
    "a keyword the file cannot hold, or a malformed one",
    "a keyword is missing before the data",
    "a line is outside the data",
    "the reference resistance is not a positive number",
    "more or fewer points than the file says",
    "[End] is missing",
    "the reference impedance is complex",
    "the file has no port 2",
    "a port impedance is malformed",
    "the file is a one-port, not a two-port",
};

std::string side(const rf::StabilityCircle& c) { return c.unstable_inside ? "inside" : "outside"; }

// `after` and `value` go together as a closing pair of fields and are left out when `after` is
// empty. With both, a row reads like "load_stability centre 0.5 -0.25 radius 1.5 unstable inside".
void circle_line(std::string& out, std::string_view name, const rf::Circle& c,
                 std::string_view after = {}, std::string_view value = {}) {
    std::string row = std::string(name) + " centre " + number(c.centre.re) + " " +
                      number(c.centre.im) + " radius " + number(c.radius);
    if (!after.empty()) row += " " + std::string(after) + " " + std::string(value);
    out += row + '\n';
}

// The asked value is written even when no circle answers it, so a gain of 12.5 without one gives
// "gain_circle gain_db 12.5 none".
void asked_circle_line(std::string& out, std::string_view name, std::string_view unit, double value,
                       const std::optional<rf::Circle>& c) {
    std::string head = std::string(name) + " " + std::string(unit) + " " + number(value);
    if (!c) {
        out += head + " none\n";
        return;
    }
    const Complex p = rf::nearest_to_centre(*c);
    out += head + " centre " + number(c->centre.re) + " " + number(c->centre.im) + " radius " +
           number(c->radius) + " nearest " + number(p.re) + " " + number(p.im) + '\n';
}

std::string report_text(const TwoPortReport& r) {
    const rf::AmplifierFigures& f = r.figures;
    const rf::SMatrix& s = f.at.s;
    std::string out;
    // A Field keeps only a view of its text. The strings from number() live until the end of the
    // full statement, which is long enough here; a list of fields stored in a variable would
    // outlive them.
    line(out, {"fo_mhz", number(r.fo_mhz)});
    line(out, {"z0_ohm", number(r.z0_ohm)});
    line(out, {"reference_ohm", number(r.reference_ohm)});
    line(out, {"s11", number(s.s11.re), number(s.s11.im)});
    line(out, {"s12", number(s.s12.re), number(s.s12.im)});
    line(out, {"s21", number(s.s21.re), number(s.s21.im)});
    line(out, {"s22", number(s.s22.re), number(s.s22.im)});
    line(out, {"k", number(f.stability.k)});
    line(out, {"mu", number(f.stability.mu)});
    line(out, {"mu_prime", number(f.stability.mu_prime)});
    line(out, {"delta_mag", number(std::hypot(f.stability.delta.re, f.stability.delta.im))});
    line(out, {"unconditionally_stable", f.stability.unconditional ? "yes" : "no"});
    line(out, {"max_gain_db", number(rf::power_db(f.maximum.gain)),
               f.maximum.available ? "mag" : "msg"});
    if (f.match) {
        // The match's reflections refer to z0_ohm, not to the file's reference_ohm, so the same z0
        // must turn them into ohm. A reflection of 0 would give z0 itself.
        const Complex zs = rf::gamma_to_ohm(f.match->gamma_ms, r.z0_ohm);
        const Complex zl = rf::gamma_to_ohm(f.match->gamma_ml, r.z0_ohm);
        line(out, {"gamma_ms", number(f.match->gamma_ms.re), number(f.match->gamma_ms.im)});
        line(out, {"gamma_ml", number(f.match->gamma_ml.re), number(f.match->gamma_ml.im)});
        line(out, {"z_ms_ohm", number(zs.re), number(zs.im)});
        line(out, {"z_ml_ohm", number(zl.re), number(zl.im)});
        line(out, {"gt_max_db", number(rf::power_db(f.match->gt_max))});
    } else {
        // The same five names as in the branch above, so every row is present whether or not there
        // is a match.
        for (const char* name : {"gamma_ms", "gamma_ml", "z_ms_ohm", "z_ml_ohm", "gt_max_db"})
            line(out, {name, "refused"});
    }
    // The pairs hold pointers to the optionals: *c is the optional, which may be empty, and **c
    // the circle in it.
    for (const auto& [name, c] : {std::pair{"load_stability", &f.load_circle},
                                  std::pair{"source_stability", &f.source_circle}}) {
        if (*c)
            circle_line(out, name, (*c)->circle, "unstable", side(**c));
        else
            line(out, {name, "none"});
    }
    if (f.at.noise) {
        line(out, {"fmin_db", number(f.at.noise->fmin_db)});
        line(out,
             {"gamma_opt", number(f.at.noise->gamma_opt.re), number(f.at.noise->gamma_opt.im)});
        line(out, {"rn_ohm", number(f.at.noise->rn_ohm)});
    }
    // Tests the asked value, not the circle: without --gain there is no row, while a gain with no
    // circle still gets its "none".
    if (r.gain_db) asked_circle_line(out, "gain_circle", "gain_db", *r.gain_db, r.gain_circle);
    if (r.nf_db) asked_circle_line(out, "noise_circle", "nf_db", *r.nf_db, r.noise_circle);
    return out;
}

nlohmann::ordered_json circle_json(const rf::Circle& c) {
    // Two-element lists that each begin with a string make the library build an object here, not
    // an array.
    return {{"centre", json_pair(c.centre)}, {"radius", json_number(c.radius)}};
}

nlohmann::ordered_json stability_json(const std::optional<rf::StabilityCircle>& c) {
    if (!c) return nullptr;
    nlohmann::ordered_json j = circle_json(c->circle);
    j["unstable"] = side(*c);
    return j;
}

nlohmann::ordered_json asked_json(const std::optional<rf::Circle>& c) {
    if (!c) return nullptr;
    nlohmann::ordered_json j = circle_json(*c);
    j["nearest"] = json_pair(rf::nearest_to_centre(*c));
    return j;
}

std::string report_json(const TwoPortReport& r) {
    const rf::AmplifierFigures& f = r.figures;
    const rf::SMatrix& s = f.at.s;
    // The ordered type keeps members in the order they are set, so the statements below fix the
    // order of the output.
    nlohmann::ordered_json j = nlohmann::ordered_json::object();
    j["fo_mhz"] = json_number(r.fo_mhz);
    j["z0_ohm"] = json_number(r.z0_ohm);
    j["reference_ohm"] = json_number(r.reference_ohm);
    j["s"] = {{"s11", json_pair(s.s11)},
              {"s12", json_pair(s.s12)},
              {"s21", json_pair(s.s21)},
              {"s22", json_pair(s.s22)}};
    j["k"] = json_number(f.stability.k);
    j["mu"] = json_number(f.stability.mu);
    j["mu_prime"] = json_number(f.stability.mu_prime);
    j["delta_mag"] = json_number(std::hypot(f.stability.delta.re, f.stability.delta.im));
    j["unconditionally_stable"] = f.stability.unconditional;
    j["max_gain_db"] = json_number(rf::power_db(f.maximum.gain));
    j["max_gain_kind"] = f.maximum.available ? "mag" : "msg";
    // A null of the JSON type, so that both arms of the conditionals below have the same type.
    nlohmann::ordered_json none = nullptr;
    j["gamma_ms"] = f.match ? json_pair(f.match->gamma_ms) : none;
    j["gamma_ml"] = f.match ? json_pair(f.match->gamma_ml) : none;
    j["z_ms_ohm"] = f.match ? json_pair(rf::gamma_to_ohm(f.match->gamma_ms, r.z0_ohm)) : none;
    j["z_ml_ohm"] = f.match ? json_pair(rf::gamma_to_ohm(f.match->gamma_ml, r.z0_ohm)) : none;
    j["gt_max_db"] = f.match ? json_number(rf::power_db(f.match->gt_max)) : none;
    j["load_stability"] = stability_json(f.load_circle);
    j["source_stability"] = stability_json(f.source_circle);
    // Without noise data the member stays, as null, whereas the text report leaves its three noise
    // rows out.
    if (f.at.noise)
        j["noise"] = {{"fmin_db", json_number(f.at.noise->fmin_db)},
                      {"gamma_opt", json_pair(f.at.noise->gamma_opt)},
                      {"rn_ohm", json_number(f.at.noise->rn_ohm)}};
    else
        j["noise"] = nullptr;
    // A missing member means the circle was not asked for; a null one means it was, but there is
    // none.
    if (r.gain_db) {
        j["gain_db"] = json_number(*r.gain_db);
        j["gain_circle"] = asked_json(r.gain_circle);
    }
    if (r.nf_db) {
        j["nf_db"] = json_number(*r.nf_db);
        j["noise_circle"] = asked_json(r.noise_circle);
    }
    return j.dump(2) + '\n';
}

// Knows only two answers: `inside` would read "above", so callers rule it out first.
std::string where(rf::FrequencyRange range) {
    return range == rf::FrequencyRange::below ? "below" : "above";
}

}  // namespace

TwoPortReport make_two_port_report(const rf::TwoPortData& data, const TwoPortArguments& a) {
    TwoPortReport r;
    r.reference_ohm = data.reference_ohm;
    r.z0_ohm = a.z0_ohm.value_or(data.reference_ohm);
    r.fo_mhz = a.fo_mhz;
    // Must come before the circles, which take their S-parameters and noise data from these
    // figures, already at z0_ohm.
    r.figures = rf::amplifier_figures(data, a.fo_mhz, r.z0_ohm);
    r.gain_db = a.gain_db;
    // The gain is asked in dB but handed on as a power ratio, 10 dB being a ratio of 10; the noise
    // figure below is passed on in dB.
    if (a.gain_db)
        r.gain_circle = rf::available_gain_circle(r.figures.at.s, rf::power_ratio(*a.gain_db));
    r.nf_db = a.nf_db;
    // A file without noise data leaves the circle empty although nf_db is set, so the report then
    // says "none" as well.
    if (a.nf_db && r.figures.at.noise)
        r.noise_circle = rf::noise_figure_circle(*r.figures.at.noise, *a.nf_db, r.z0_ohm);
    return r;
}

std::string two_port_report(const TwoPortReport& r, EvalFormat format) {
    return format == EvalFormat::json ? report_json(r) : report_text(r);
}

std::string two_port_fault_text(const MeasuredFileFault& fault) {
    switch (fault.kind) {
        case MeasuredFileFault::Kind::not_found:
            return "no such regular file";
        case MeasuredFileFault::Kind::too_large:
            return "the file is too large";
        case MeasuredFileFault::Kind::refused:
            break;
    }
    const auto index = static_cast<std::size_t>(fault.error.fault);
    return "line " + std::to_string(fault.error.line) + ": " +
           std::string(index < std::size(kFaults) ? kFaults[index] : "refused");
}

std::string two_port_range_notice(const rf::TwoPortData& data, const TwoPortReport& r) {
    std::string out;
    const rf::TwoPortAt& at = r.figures.at;
    // front() and back() need at least one point and give the covered range if the points are in
    // rising order. For points from 100 to 500 MHz and an fo of 600 the text ends "above that the
    // nearest of its points is held".
    if (at.range != rf::FrequencyRange::inside)
        out = "the file covers " + number(data.points.front().freq_mhz) + " to " +
              number(data.points.back().freq_mhz) + " MHz only: " + where(at.range) +
              " that the nearest of its points is held";
    // Checked apart from the S-parameters, as the noise data have their own frequencies: either
    // notice can appear alone, and "; " joins them when both do.
    if (at.noise && at.noise_range != rf::FrequencyRange::inside) {
        if (!out.empty()) out += "; ";
        out += "its noise data cover " + number(data.noise.front().freq_mhz) + " to " +
               number(data.noise.back().freq_mhz) + " MHz only: " + where(at.noise_range) +
               " that the nearest of them is held";
    }
    return out;
}

}  // namespace kalvero
