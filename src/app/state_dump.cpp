#include "app/state_dump.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>

#include "analysis/sweep.h"
#include "analysis/yield.h"
#include "platform/graphics/cp437.h"
#include "platform/graphics/utf8.h"
#include "state.h"

namespace kalvero {
namespace {

using nlohmann::json;

json number(double v) { return std::isfinite(v) ? json(v) : json(nullptr); }
// A value that may not exist: null when it does not.
json number(const std::optional<double>& v) { return v ? number(*v) : json(nullptr); }

// A flag as the number it has always been dumped as.
json flag(bool b) { return b ? 1 : 0; }

json pair(double a, double b) { return json::array({number(a), number(b)}); }

// A character field as a one-character string; the empty character 0 as "". A code above
// 127 (an element code a network file brought) is the code-page-437 character it shows
// as, so that the dump stays valid UTF-8.
json character(char c) {
    if (c == 0) return "";
    const auto code = static_cast<unsigned char>(c);
    std::string text;
    append_utf8(text, code < 0x80 ? char32_t{code} : kCp437ToUnicode[code]);
    return text;
}

json element_json(const Element& e) {
    json reserved = json::array();
    for (double r : e.reserved) reserved.push_back(number(r));
    return {{"type", character(code(e.type))},
            {"conn", character(code(e.conn))},
            {"value", number(e.value)},
            {"reserved", reserved},
            {"x_or_zline", number(e.x_or_zline)},
            {"velocity_factor", number(e.velocity_factor)},
            {"loss_db_per_m", number(e.loss_db_per_m)}};
}

json term_json(const ComplexTerm& t) {
    return {{"part_a", number(t.part_a)}, {"part_b", number(t.part_b)}, {"polar", t.polar}};
}

json calculator_json(const CalculatorState& c) {
    return {{"first_term", term_json(c.first_term)},
            {"second_term", term_json(c.second_term)},
            {"calc_operation", character(c.calc_operation)},
            {"calc_result", pair(c.calc_result.re, c.calc_result.im)},
            {"selected_field", c.selected_field}};
}

json readouts_json(const ReadoutValues& r) {
    return {{"R", number(r.r)},
            {"X", number(r.x)},
            {"G", number(r.g)},
            {"B", number(r.b)},
            {"Q", number(r.q)},
            {"r_mag", number(r.gamma_mag)},
            {"SWR", number(r.swr)},
            {"phi", number(r.phi_deg)},
            {"Rp", number(r.rp)},
            {"Xp", number(r.xp)},
            {"Z_mag", number(r.z_mag)},
            {"omega", number(r.omega)},
            {"Lp", number(r.lp)},
            {"Ls", number(r.ls)},
            {"Cp", number(r.cp)},
            {"Cs", number(r.cs)},
            {"G_shown", number(r.g_shown)},
            {"B_shown", number(r.b_shown)},
            {"return_loss_db", number(r.return_loss_db)}};
}

json config_json(const Config& c) {
    return {{"light_speed", number(c.light_speed_m_per_us)},
            {"default_points_per_arc", number(c.default_points_per_arc)},
            {"network_directory", c.network_directory},
            {"language", c.language},
            {"run_repeat_code", c.run_repeat_code},
            {"exit_repeat_code", c.exit_repeat_code},
            {"layer_colours", c.layer_colours}};
}

std::string double_text(double v) {
    if (!std::isfinite(v)) return "null";
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.17g", v);
    std::string s = buf;
    // Keep a whole number recognisable as floating point when it is read back.
    if (s.find_first_of(".e") == std::string::npos) s += ".0";
    return s;
}

void write_json(const json& j, int depth, std::string& out) {
    const std::string indent(static_cast<std::size_t>(depth + 1) * 2, ' ');
    const std::string closing(static_cast<std::size_t>(depth) * 2, ' ');
    switch (j.type()) {
        case json::value_t::object: {
            if (j.empty()) {
                out += "{}";
                return;
            }
            out += "{\n";
            bool first = true;
            for (auto it = j.begin(); it != j.end(); ++it) {
                if (!first) out += ",\n";
                first = false;
                out += indent + json(it.key()).dump() + ": ";
                write_json(it.value(), depth + 1, out);
            }
            out += "\n" + closing + "}";
            return;
        }
        case json::value_t::array: {
            // Arrays of plain values stay on one line: [re, im], the reserved fields.
            bool flat = true;
            for (const auto& v : j) flat = flat && !v.is_structured();
            if (j.empty()) {
                out += "[]";
                return;
            }
            out += flat ? "[" : "[\n";
            bool first = true;
            for (const auto& v : j) {
                if (!first) out += flat ? ", " : ",\n";
                first = false;
                if (!flat) out += indent;
                write_json(v, depth + 1, out);
            }
            out += flat ? "]" : "\n" + closing + "]";
            return;
        }
        case json::value_t::number_float:
            out += double_text(j.get<double>());
            return;
        default:
            out += j.dump();
            return;
    }
}

}  // namespace

json state_to_json(const State& s) {
    const NetworkState& net = s.net;
    json j;
    j["z0"] = number(net.z0_ohm);
    j["fo_mhz"] = number(net.fo_mhz);
    j["element_count"] = net.element_count;

    json elements = json::array();
    for (int slot = 1; slot <= kMaxElements; ++slot)
        elements.push_back(element_json(net.element(slot)));
    j["elements"] = elements;

    // Nodes 0 .. element_count; a count outside the table shows only what exists.
    json nodes = json::array();
    const int last_node = std::clamp(net.element_count, 0, kNodeSlots - 1);
    for (int i = 0; i <= last_node; ++i) {
        const NodeState& n = net.nodes[static_cast<std::size_t>(i)];
        nodes.push_back({{"gamma_re", number(n.gamma_re)},
                         {"gamma_im", number(n.gamma_im)},
                         {"locus_drawn", n.locus_drawn}});
    }
    j["nodes"] = nodes;

    j["readout_gamma"] = pair(net.readout_gamma.re, net.readout_gamma.im);
    j["end_gamma"] = pair(net.end_gamma.re, net.end_gamma.im);
    j["end_pixel"] = pair(net.end_pixel.re, net.end_pixel.im);
    j["cursor_x"] = s.chart.cursor_x;
    j["cursor_y"] = s.chart.cursor_y;
    j["mark_x"] = number(s.chart.mark_x);
    j["mark_y"] = number(s.chart.mark_y);
    j["points_per_arc"] = number(net.points_per_arc);
    j["drawn_points_per_arc"] = number(net.drawn_points_per_arc);
    j["default_points_per_arc"] = number(s.config.default_points_per_arc);
    j["tuning_step"] = net.tuning_step;
    j["readout_row"] = net.readout_row;
    j["readout_at_element"] = flag(net.readout_at_element);
    j["start_mode"] = static_cast<int>(net.start_mode);
    j["tuned_element"] = net.tuned_element;
    j["network_changed"] = flag(net.network_changed);
    j["cursor_moved"] = flag(s.frame.cursor_moved);
    j["q_penalty"] = number(net.q_penalty);
    j["upper_readout_mode"] = static_cast<int>(net.upper_readout_mode);
    j["lower_readout_mode"] = static_cast<int>(net.lower_readout_mode);
    j["readouts"] = readouts_json(s.readouts);
    j["language"] = character(s.language);

    const StartState& st = s.start;
    j["start_kind"] = character(st.start_kind);
    j["start_unit"] = character(st.start_unit);
    j["start_entry_1"] = number(st.start_entry_1);
    j["start_entry_2"] = number(st.start_entry_2);
    j["start_shown_1"] = number(st.start_shown_1);
    j["start_shown_2"] = number(st.start_shown_2);
    j["start_magnitude"] = number(st.start_magnitude);
    j["start_phase_deg"] = number(st.start_phase_deg);
    j["start_shown_mag"] = number(st.start_shown_mag);
    j["start_shown_phase"] = number(st.start_shown_phase);
    j["start_file"] = net.start_mode == StartMode::measured ? json(st.start_file) : json(nullptr);

    json excluded = json::array();
    for (int slot = 1; slot <= kMaxElements; ++slot)
        excluded.push_back(flag(s.analysis.autotune.excluded[static_cast<std::size_t>(slot)]));
    j["autotune_excluded"] = excluded;
    j["excluded_count"] = s.analysis.autotune.excluded_count;

    const SweepState& sweep = s.analysis.sweep;
    j["sweep_start_mhz"] = number(sweep.sweep_start_mhz);
    j["sweep_stop_mhz"] = number(sweep.sweep_stop_mhz);
    j["sweep_step_mhz"] = number(sweep.sweep_step_mhz);
    j["saved_fo_mhz"] = number(sweep.saved_fo_mhz);
    j["mark_count"] = sweep.mark_count;
    // The entries in use, in the order the dots were made.
    json marks = json::array();
    const int used = std::clamp(sweep.mark_count, 0, kMarkCapacity);
    for (int i = 0; i < used; ++i) {
        const MarkEntry& m = sweep.mark_buffer[static_cast<std::size_t>(i)];
        marks.push_back(json::array({m.x, m.y}));
    }
    j["mark_buffer"] = marks;
    // Every pass of the last sweep as [MHz, re, im], in sweep order, and its band edges.
    json points = json::array();
    for (const rf::SweepPoint& p : swept_points(sweep))
        points.push_back(
            json::array({number(p.frequency_mhz), number(p.gamma.re), number(p.gamma.im)}));
    j["sweep_points"] = points;
    j["band_low_mhz"] = number(sweep.band.low_mhz);
    j["band_high_mhz"] = number(sweep.band.high_mhz);

    const ToleranceState& tol = s.analysis.tolerance;
    j["tol_z"] = number(tol.tol_z);
    j["tol_c"] = number(tol.tol_c);
    j["tol_l"] = number(tol.tol_l);
    j["tol_t_length"] = number(tol.tol_t_length);
    j["tol_t_impedance"] = number(tol.tol_t_impedance);
    j["tol_n"] = number(tol.tol_n);
    j["trial_count"] = number(tol.trial_count);
    j["yield_trials"] = tol.yield_trials;
    j["yield_passed"] = tol.yield_passed;
    const std::optional<YieldFigure> yield = yield_figure(tol.yield_passed, tol.yield_trials);
    j["yield_low"] = yield ? number(yield->low_percent) : json(nullptr);
    j["yield_high"] = yield ? number(yield->high_percent) : json(nullptr);

    const AutotuneState& at = s.analysis.autotune;
    j["autotune_target"] = pair(at.autotune_target.re, at.autotune_target.im);
    j["autotune_cost"] = number(at.autotune_cost);
    j["q_weight"] = number(net.q_weight);
    const CircleState& circle = s.analysis.circle;
    j["circle_pending"] = circle.circle_pending;
    j["circle_centre"] = pair(circle.circle_centre.re, circle.circle_centre.im);
    j["circle_radius"] = number(circle.circle_radius);
    j["circle_point_count"] = circle.circle_point_count;

    j["calculator"] = calculator_json(s.calc);
    j["config"] = config_json(s.config);
    j["beeps"] = s.platform.beep_count();
    j["waited_seconds"] = s.platform.waited_seconds();
    return j;
}

std::string json_text(const json& j) {
    std::string out;
    write_json(j, 0, out);
    out += '\n';
    return out;
}

OutputResult write_state_json(const State& s, const std::string& path) {
    return write_text_file(path, json_text(state_to_json(s)));
}

}  // namespace kalvero
