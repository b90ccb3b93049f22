/*
 * Turns the two-port's state into one JSON value, reading the state without changing it. The
 * figures are worked out afresh from the file's data on each call, while the circles are reported
 * as they were last stored, so the two can disagree until the circles are refreshed.
 */
#include "amplifier/amplifier_json.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "common/json_fields.h"
#include "state.h"

namespace kalvero {

using nlohmann::json;
using namespace json_fields;

json amplifier_json(const State& s) {
    const AmplifierState& a = s.amplifier;
    if (a.path.empty() || a.data.points.empty()) return nullptr;
    const rf::AmplifierFigures f = rf::amplifier_figures(a.data, s.net.fo_mhz, s.net.z0_ohm);
    json j;
    j["file"] = text(a.path);
    j["k"] = number(f.stability.k);
    j["mu"] = number(f.stability.mu);
    j["mu_prime"] = number(f.stability.mu_prime);
    j["delta_mag"] = number(std::hypot(f.stability.delta.re, f.stability.delta.im));
    j["max_gain_db"] = number(rf::power_db(f.maximum.gain));
    j["gamma_ms"] = f.match ? pair(f.match->gamma_ms) : json(nullptr);
    j["gamma_ml"] = f.match ? pair(f.match->gamma_ml) : json(nullptr);
    j["gt_max_db"] = f.match ? number(rf::power_db(f.match->gt_max)) : json(nullptr);
    j["noise_data"] = flag(!a.data.noise.empty());
    j["gain_db"] = number(a.gain_db);
    j["nf_db"] = number(a.nf_db);
    // The order must follow AmplifierCircle, because one index picks the name, the wanted flag and
    // the drawn circle: 2 is gain in all three.
    constexpr const char* kNames[kAmplifierCircles] = {"load_stability", "source_stability", "gain",
                                                       "noise"};
    json circles = json::object();
    for (std::size_t i = 0; i < kAmplifierCircles; ++i) {
        const DrawnCircle& d = a.drawn[i];
        json c;
        c["wanted"] = flag(a.wanted[i]);
        c["shown"] = flag(d.shown);
        // Null keeps the default or leftover geometry of a hidden circle from passing for a drawn
        // one.
        c["centre"] = d.shown ? pair(d.circle.centre) : json(nullptr);
        c["radius"] = d.shown ? number(d.circle.radius) : json(nullptr);
        circles[kNames[i]] = c;
    }
    j["circles"] = circles;
    return j;
}

}  // namespace kalvero
