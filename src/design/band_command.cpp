/*
 * Asks for a frequency band and a number of points, then matches the working network over it. With
 * elements present, match_band tunes their values; with none, ladders are searched and the user
 * picks one from a list. Both paths build a BandRequest from the typed Band, pass a progress
 * callback to the run and condense a BandResult through summary_of into s.band_match. The chart
 * has to be saved before a run, because progress drawings and closing boxes put that saved picture
 * back. New values enter the network through take_values, which also prepares the undo.
 */
#include "design/band_command.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "chart/chart.h"
#include "chart/chart_area.h"
#include "common/numbers.h"
#include "common/printed.h"
#include "design/band_request.h"
#include "design/design_command.h"
#include "entry/element_list.h"
#include "entry/message_area.h"
#include "files/network_commands.h"
#include "platform/api/keys.h"
#include "rf/rf.h"
#include "state.h"
#include "synthesis/band_match.h"

namespace kalvero {
namespace {

using synthesis::BandProgress;
using synthesis::BandRequest;
using synthesis::BandResult;
using synthesis::LadderMatch;

// The rows of the box over the chart.
constexpr int kTitleRow = 3;
constexpr int kFirstRow = 5;
// Element rows stop short of this row, so a long network cannot overwrite the line about the keys.
constexpr int kKeysRow = 20;
// The list draws this many rows whatever the search returns. search_empty_network asks for 5
// ladders as well; the two numbers go together, since choose_ladder lets the choice run over the
// whole list.
constexpr int kLadderRows = 5;

// The progress line, on the chart's last text row.
constexpr int kProgressRow = 23;
constexpr int kProgressColumn = 1;
constexpr int kProgressWidth = 57;

// The message area's three rows, its hint row included, kept while the prompts run.
constexpr Rect kPromptRows{472, 294, 639, 335};

constexpr double kMostMhz = 1e12;

// Filled by position: both tables below must follow this field order exactly. A string left out
// shifts the later ones by one field and leaves the last one empty, and the code still compiles.
struct Texts {
    std::string_view no_start, no_start_line;
    std::string_view refused, below_zero, not_below, points;
    std::string_view nothing_moves, nothing_moves_line;
    std::string_view from, to, count, count_hint;
    std::string_view title, before, after, swr2_from, swr2_nowhere;
    std::string_view limit, exact, estimate, no_limit, lossy, left_alone, stopped;
    std::string_view elements, any_key, step, esc_stops, ladders, list_keys;
};

// The before and after labels are both 19 characters long, trailing blanks included, so the two
// SWR figures stand one under the other.
constexpr Texts kEnglish{
    "No start impedance",
    "set it first",
    "Band refused:",
    "f must be above 0",
    "f1 must be below f2",
    "points: 1 to 1001",
    "Nothing to move:",
    "every one excluded",
    "Band from (MHz)",
    "Band to (MHz)",
    "Points in the band",
    "Enter: 51",
    "Band ",
    "Worst SWR before   ",
    "Worst SWR after    ",
    "SWR < 2 from ",
    "SWR < 2 nowhere in the band",
    "Limit |r| ",
    " (exact)",
    " (estimate)",
    "No limit: the start does not follow fo",
    "Loss in the parts can lower |r| below it",
    "SWR < 2 over the band already: left alone",
    "Stopped by Esc: the best so far",
    "Elements, 1 at the load:",
    "Any key: back to the chart",
    "step ",
    "  Esc: stop",
    "The five best ladders, 1 at the load:",
    "Up/Down: choose  Enter: use  Esc: leave",
};

// Here too the before and after labels are 19 characters each.
constexpr Texts kItalian{
    "Manca l'imp. start",
    "impostarla prima",
    "Banda rifiutata:",
    "f deve essere > 0",
    "f1 deve essere < f2",
    "punti: da 1 a 1001",
    "Niente da muovere:",
    "tutti esclusi",
    "Banda da (MHz)",
    "Banda fino a (MHz)",
    "Punti nella banda",
    "Enter: 51",
    "Banda ",
    "SWR peggiore prima ",
    "SWR peggiore dopo  ",
    "SWR < 2 da ",
    "SWR < 2 in nessun punto della banda",
    "Limite |r| ",
    " (esatto)",
    " (stima)",
    "Nessun limite: lo start non segue fo",
    "Le perdite possono portare |r| sotto il limite",
    "SWR < 2 gia' su tutta la banda: rete lasciata",
    "Fermato da Esc: il meglio trovato",
    "Elementi, 1 al carico:",
    "Un tasto: torna alla carta",
    "passo ",
    "  Esc: ferma",
    "Le cinque scale migliori, 1 al carico:",
    "Su/Giu: scegli  Enter: usa  Esc: esci",
};

// A code other than 'E' gets Italian, so there is a table for any value. The tables are constants,
// so callers may keep the reference.
const Texts& texts_of(char language) { return language == 'E' ? kEnglish : kItalian; }

// Cuts as well as pads: at width 57 a text of 60 characters loses its last three.
std::string padded(std::string text, std::size_t width) {
    text.resize(width, ' ');
    return text;
}

// Four significant digits, with an exponent from 10000 up: 145.123 gives "145.1", 12345.6 gives
// "1.235e+04".
std::string short_number(double v) { return printed("%.4g", v); }

// Infinity and NaN both read "inf".
std::string swr_text(double swr) {
    if (!std::isfinite(swr)) return "inf";
    return printed("%.3f", swr);
}

// Copies the prompt rows when constructed, so it has to exist before the first prompt draws there.
// Nothing is put back on destruction: the owner must call restore().
class PromptRows {
  public:
    explicit PromptRows(State& s) : s_(s) {
        Painter::Guard guard(s.painter);
        s.painter.use_full_screen();
        kept_ = s.painter.get_block(kPromptRows);
    }
    void restore() {
        Painter::Guard guard(s_.painter);
        s_.painter.use_full_screen();
        s_.painter.put_block(kept_, kPromptRows.top_left());
    }

  private:
    State& s_;
    Block kept_;
};

// The band as typed, unchecked until say_refusal has passed it.
struct Band {
    double f1_mhz = 0.0;
    double f2_mhz = 0.0;
    long points = synthesis::kDefaultBandPoints;
};

// The lower bound is negative so that a frequency below 0 gets past the prompt and is refused by
// say_refusal, which states the reason. A prompt that ends without a number gives 0 and meets the
// same refusal.
double ask_frequency(State& s, std::string_view caption, std::string_view label) {
    const std::optional<double> f = ask_number(s, {.caption = caption,
                                                   .label = label,
                                                   .colour = kWhite,
                                                   .clears_area = true,
                                                   .low = -kMostMhz,
                                                   .high = kMostMhz,
                                                   .outside = OutsideRange::beep_and_ask_again});
    return f.value_or(0.0);
}

// The points typed; Enter takes 51, a 0 typed is a band of no points.
long ask_points(State& s) {
    const Texts& t = texts_of(s.language);
    const std::optional<double> n = ask_number(s, {.caption = t.count,
                                                   .label = "N=",
                                                   .colour = kWhite,
                                                   .hint = t.count_hint,
                                                   .clears_area = true,
                                                   .low = -1e9,
                                                   .high = 1e9,
                                                   .outside = OutsideRange::beep_and_ask_again,
                                                   .zero_cancels = true});
    // With no number returned, the text left in the field decides: empty means Enter alone and
    // gives the default, anything else gives 0 points.
    if (!n) return s.entry.field_text.empty() ? synthesis::kDefaultBandPoints : 0;
    // A fraction of a point is no count of points.
    if (*n != std::floor(*n)) return 0;
    // The value is whole and the prompt holds it within 1e9 either way, so the conversion is
    // exact.
    return static_cast<long>(*n);
}

// Why the band cannot be used, said in the message area; false when it can.
bool say_refusal(State& s, const Band& b) {
    // band_refusal alone decides whether the band is usable; the tests below only choose the
    // wording. Their order matters: with f1 and f2 both 0 the message is about frequencies above
    // 0, with both at 14 it is about f1 below f2, and what remains is put down to the points.
    if (synthesis::band_refusal(b.f1_mhz, b.f2_mhz, b.points).empty()) return false;
    const Texts& t = texts_of(s.language);
    const bool frequencies = b.f1_mhz > 0.0 && b.f2_mhz > 0.0;
    const std::string_view why = !frequencies             ? t.below_zero
                                 : !(b.f1_mhz < b.f2_mhz) ? t.not_below
                                                          : t.points;
    show_notice(s, Notice::failed, t.refused, {why});
    return true;
}

// ---- Progress on the chart ---------------------------------------------------------------

// A mark of `half` pixels each way around Γ, in the chart viewport.
void mark(State& s, Complex gamma, int half, std::uint8_t colour) {
    const Complex at = gamma_to_viewport(gamma);
    const auto x = round_to_int16(at.re);
    const auto y = round_to_int16(at.im);
    // A position that is not finite or lies outside the 16-bit range has no pixel, so the whole
    // mark is dropped.
    if (!x || !y) return;
    s.painter.line({*x - half, *y}, {*x + half, *y}, colour);
    s.painter.line({*x, *y - half}, {*x, *y + half}, colour);
}

// A line between two Γ in the chart viewport, where both can be drawn.
void segment(State& s, Complex a, Complex b, std::uint8_t colour) {
    const Complex pa = gamma_to_viewport(a);
    const Complex pb = gamma_to_viewport(b);
    const auto xa = round_to_int16(pa.re), ya = round_to_int16(pa.im);
    const auto xb = round_to_int16(pb.re), yb = round_to_int16(pb.im);
    if (!xa || !ya || !xb || !yb) return;
    s.painter.line({*xa, *ya}, {*xb, *yb}, colour);
}

// The loci of `elements` at the band's middle point, from its start there.
void draw_centre_loci(State& s, const BandRequest& r, const std::vector<Element>& elements) {
    constexpr int kPointsPerLocus = 16;
    if (r.band_mhz.empty() || r.start_gamma.empty()) return;
    // For 51 points this is index 25, the exact middle; for an even count such as 10 it is index
    // 5, the upper of the two central points. draw_progress picks its larger mark by the same
    // rule, so the mark belongs to the frequency of these loci.
    const std::size_t middle = r.band_mhz.size() / 2;
    const rf::Conditions c{r.z0_ohm, r.band_mhz[middle], r.light_speed_m_per_us};
    // The start may hold fewer values than the band has points; its first value then serves for
    // the middle.
    Complex g = r.start_gamma.size() > middle ? r.start_gamma[middle] : r.start_gamma.front();
    for (const Element& e : elements) {
        const rf::ElementStep step = rf::make_element_step(e, c);
        const rf::PreparedStep prepared = rf::prepare_step(step, g);
        Complex from = g;
        for (int p = 1; p <= kPointsPerLocus; ++p) {
            // The fraction of the element passed so far, from 1/16 to 1. Each locus is thus 16
            // straight chords, the last ending at the element's full effect.
            const Complex to = rf::step_gamma(prepared, p / static_cast<double>(kPointsPerLocus));
            segment(s, from, to, kLightGreen);
            from = to;
        }
        // The next element starts where this one ended, so the elements have to be walked in
        // network order.
        g = from;
    }
}

// The chart as it was, the network at the band's middle point drawn over it, the input of
// every band point as a mark (the middle one larger) and the progress line under it.
void draw_progress(State& s, const BandRequest& r, const std::vector<Element>& elements,
                   const std::string& line) {
    // Wipes the previous step's drawing, so the caller must have saved the chart area before the
    // run starts.
    restore_chart_area(s);
    Painter::Guard guard(s.painter);
    s.painter.use_chart_viewport();
    draw_centre_loci(s, r, elements);
    const std::vector<Complex> g = synthesis::band_gammas(r, elements);
    for (const Complex c : g) mark(s, c, 2, kYellow);
    if (!g.empty()) mark(s, g[g.size() / 2], 5, kLightRed);
    s.painter.use_full_screen();
    s.painter.print_at(kProgressRow, kProgressColumn, padded(line, kProgressWidth), kWhite);
}

// The callback of a run: the best so far drawn after each step; Esc asks to stop there.
synthesis::BandProgressCallback progress_of(State& s, const BandRequest& r, bool& stopped) {
    // Holds references to the state, the request and the flag, so all three must outlive the run
    // that calls it.
    return [&s, &r, &stopped](const BandProgress& p) {
        const Texts& t = texts_of(s.language);
        const std::string line =
            std::string(t.step) + std::to_string(p.step) + "/" + std::to_string(p.steps) +
            "  SWR " + swr_text(synthesis::swr_of(p.best_worst_gamma)) + std::string(t.esc_stops);
        // A step may come without a best network; the chart then keeps its last drawing, but Esc
        // is still polled.
        if (p.best) draw_progress(s, r, *p.best, line);
        // Overwritten on each call, so the flag tells what the latest poll saw. Returning false is
        // the request to stop.
        stopped = is_key(s.platform.poll_key(), keys::kEsc);
        return !stopped;
    };
}

// ---- The box -----------------------------------------------------------------------------

std::string title_text(const Texts& t, const Band& b) {
    // In English, 14 to 14.35 MHz with 51 points reads "Band 14-14.35 MHz, 51 points".
    return std::string(t.title) + short_number(b.f1_mhz) + "-" + short_number(b.f2_mhz) + " MHz, " +
           std::to_string(b.points) + " points";
}

// A type other than the four tested here shows its value without a unit.
std::string element_row(int k, const Element& e) {
    std::string value = short_number(e.value);
    if (e.type == ElementType::l) value += " uH";
    if (e.type == ElementType::c) value += " pF";
    if (e.type == ElementType::line) value += " m";
    if (e.type == ElementType::z) value += " ohm";
    return std::to_string(k) + "  " + code(e.type) + " " + code(e.conn) + "  " + value;
}

// The figures come from the summary, the element rows from the list passed beside it, so the
// caller must hand over a pair that belongs together. The row counter moves only when a line is
// printed, which keeps optional lines from leaving gaps.
void draw_result(State& s, const Band& b, const BandMatchState& m,
                 const std::vector<Element>& elements) {
    const Texts& t = texts_of(s.language);
    draw_chart_box(s);
    print_box_row(s, kTitleRow, title_text(t, b), kWhite);
    int row = kFirstRow;
    print_box_row(s, row++, std::string(t.before) + swr_text(m.worst_swr_before), kLightGrey);
    print_box_row(s, row++, std::string(t.after) + swr_text(m.worst_swr_after), kYellow);
    if (m.swr2_from_mhz && m.swr2_to_mhz)
        print_box_row(s, row++,
                      std::string(t.swr2_from) + short_number(*m.swr2_from_mhz) + " - " +
                          short_number(*m.swr2_to_mhz) + " MHz",
                      kLightGrey);
    else
        print_box_row(s, row++, std::string(t.swr2_nowhere), kLightGrey);
    if (m.limit_gamma)
        print_box_row(s, row++,
                      std::string(t.limit) + printed("%.4f", *m.limit_gamma) + "  SWR " +
                          swr_text(synthesis::swr_of(*m.limit_gamma)) +
                          std::string(m.limit_exact ? t.exact : t.estimate),
                      kLightGrey);
    else
        print_box_row(s, row++, std::string(t.no_limit), kLightGrey);
    // This remark qualifies the limit line, so it is left out when there is no limit.
    if (m.limit_gamma && m.lossy) print_box_row(s, row++, std::string(t.lossy), kLightGrey);
    if (m.left_alone) print_box_row(s, row++, std::string(t.left_alone), kLightGrey);
    if (m.stopped) print_box_row(s, row++, std::string(t.stopped), kLightGrey);
    ++row;
    print_box_row(s, row++, std::string(t.elements), kWhite);
    // Elements that do not fit are not listed. Without optional lines the heading is on row 10 and
    // rows 11 to 19 take nine elements; with all three optional lines it is on row 13 and only six
    // fit.
    for (std::size_t k = 0; k < elements.size() && row < kKeysRow; ++k)
        print_box_row(s, row++, "  " + element_row(static_cast<int>(k + 1), elements[k]),
                      kLightGrey);
    print_box_row(s, kKeysRow, std::string(t.any_key), kWhite);
}

// Copies the worst |Γ| as it stands in the result, so any correction by shown() must come first.
// The SWR 2 range and the limit are filled in only where they exist. The losses are passed in
// separately, as they are a property of the network and not of the result.
BandMatchState summary_of(const Band& b, const BandResult& r,
                          const std::optional<synthesis::BandLimit>& limit, bool lossy) {
    BandMatchState m;
    m.ran = true;
    m.f1_mhz = b.f1_mhz;
    m.f2_mhz = b.f2_mhz;
    m.points = static_cast<int>(b.points);
    m.worst_swr_before = synthesis::swr_of(r.worst_gamma_before);
    m.worst_swr_after = synthesis::swr_of(r.worst_gamma_after);
    if (r.swr2_after) {
        m.swr2_from_mhz = r.swr2_after->from_mhz;
        m.swr2_to_mhz = r.swr2_after->to_mhz;
    }
    if (limit) {
        m.limit_gamma = limit->gamma;
        m.limit_exact = limit->exact;
    }
    m.lossy = lossy;
    m.left_alone = r.left_alone;
    m.stopped = r.stopped;
    return m;
}

// The worst |Γ| the box shows, held to an exact limit where the band's points are too few.
void shown(const State& s, const Band& b, const std::optional<synthesis::BandLimit>& limit,
           BandResult& r) {
    // Changes the result in place, and only its figure after matching; the one before matching
    // stays as computed.
    r.worst_gamma_after = shown_worst_gamma(s.net, s.start, b.f1_mhz, b.f2_mhz, r.elements,
                                            r.worst_gamma_after, limit);
}

// The values found into the working network, its loci drawn again; ctrl-U brings back the
// network they replaced.
void take_values(State& s, const std::vector<Element>& elements) {
    // Taken before the copy below, otherwise undo would bring back the new values.
    const DesignState::Network before = design_snapshot(s);
    const int count = static_cast<int>(std::min<std::size_t>(elements.size(), kMaxElements));
    // Network elements count from 1 while the list counts from 0: list entry 0 goes to slot 1, and
    // slot 0 is not touched. The count is capped at kMaxElements to stay within the network's
    // capacity.
    for (int k = 1; k <= count; ++k)
        s.net.elements[static_cast<std::size_t>(k)] = elements[static_cast<std::size_t>(k - 1)];
    s.net.element_count = count;
    redraw_network_as_loaded(s);
    show_exclusion_marks(s);
    s.design.replaced = before;
    // A second snapshot, of the network with the new values in it, stands beside the replaced one.
    s.design.made = design_snapshot(s);
    s.design.undo_available = true;
}

// The box until any key, then the chart as it was under it.
void show_result(State& s, const Band& b, const std::vector<Element>& elements) {
    // Saves the chart as it is now, which may differ from the picture saved before the run.
    // Progress drawings must be gone by this point, or closing the box would bring them back.
    save_chart_area(s);
    draw_result(s, b, s.band_match, elements);
    wait_for_key(s);
    restore_chart_area(s);
    s.painter.use_chart_viewport();
}

// ---- The list of ladders ------------------------------------------------------------------

std::string ladder_row(const LadderMatch& m, int k) {
    // The leading blank is a reserved place: draw_ladders overwrites it with the marker on the
    // chosen row, so the columns do not shift.
    return " " + std::to_string(k) + "  " + synthesis::ladder_name(m.shape) + "  SWR " +
           swr_text(synthesis::swr_of(m.result.worst_gamma_after));
}

void draw_ladders(State& s, const Band& b, const std::vector<LadderMatch>& ladders, int chosen,
                  const std::optional<synthesis::BandLimit>& limit) {
    const Texts& t = texts_of(s.language);
    draw_chart_box(s);
    print_box_row(s, kTitleRow, title_text(t, b), kWhite);
    print_box_row(s, kFirstRow, std::string(t.ladders), kYellow);
    for (int k = 0; k < kLadderRows; ++k) {
        const int row = kFirstRow + 1 + k;
        // Rows without a ladder are still printed, as blanks.
        if (k >= std::ssize(ladders)) {
            print_box_row(s, row, "", kLightGrey);
            continue;
        }
        std::string text = ladder_row(ladders[static_cast<std::size_t>(k)], k + 1);
        if (k == chosen) text[0] = '\x10';
        print_box_row(s, row, text, k == chosen ? kYellow : kLightGrey);
    }
    // Row 12, one blank row below the list on rows 6 to 10. The chosen ladder's elements may use
    // rows 12 to 17, six at most, which leaves row 18 blank and row 19 for the limit.
    int row = kFirstRow + 2 + kLadderRows;
    if (chosen < std::ssize(ladders)) {
        const std::vector<Element>& e = ladders[static_cast<std::size_t>(chosen)].result.elements;
        for (std::size_t k = 0; k < e.size() && row < kKeysRow - 2; ++k)
            print_box_row(s, row++, "  " + element_row(static_cast<int>(k + 1), e[k]), kLightGrey);
    }
    if (limit)
        print_box_row(s, kKeysRow - 1,
                      std::string(t.limit) + printed("%.4f", limit->gamma) + "  SWR " +
                          swr_text(limit->swr) + std::string(limit->exact ? t.exact : t.estimate),
                      kLightGrey);
    print_box_row(s, kKeysRow, std::string(t.list_keys), kWhite);
}

// The list until Esc, or until Enter takes a ladder (its index).
std::optional<std::size_t> choose_ladder(State& s, const Band& b,
                                         const std::vector<LadderMatch>& ladders,
                                         const std::optional<synthesis::BandLimit>& limit) {
    // The list must not be empty: with a count of 0 the clamp below would have its upper bound
    // under its lower one, which std::clamp does not allow. search_empty_network returns before
    // this call in that case.
    const int count = static_cast<int>(ladders.size());
    int chosen = 0;
    for (;;) {
        draw_ladders(s, b, ladders, chosen, limit);
        const std::string key = wait_for_key(s);
        if (is_key(key, keys::kEsc)) return std::nullopt;
        if (is_key(key, keys::kEnter)) return static_cast<std::size_t>(chosen);
        if (key == extended_key(scan::kUp)) chosen -= 1;
        if (key == extended_key(scan::kDown)) chosen += 1;
        if (key == extended_key(scan::kHome)) chosen = 0;
        if (key == extended_key(scan::kEnd)) chosen = count - 1;
        // Up on the first ladder and Down on the last stay where they are; the list does not wrap
        // round. Other keys only cause a redraw.
        chosen = std::clamp(chosen, 0, count - 1);
    }
}

void search_empty_network(State& s, const Band& b, const BandRequest& r,
                          const std::optional<synthesis::BandLimit>& limit) {
    save_chart_area(s);
    bool stopped = false;
    const std::vector<LadderMatch> ladders =
        shown_ladders(s.net, s.start, b.f1_mhz, b.f2_mhz, r, 5, limit, progress_of(s, r, stopped));
    restore_chart_area(s);
    if (ladders.empty()) {
        // The bare start shows SWR < 2 over the band: nothing to add.
        s.band_match = summary_of(b, bare_start_result(r, b.f1_mhz, b.f2_mhz), limit, false);
        s.band_match.searched = true;
        show_result(s, b, {});
        return;
    }
    // Recorded before the user chooses, so leaving the list with Esc keeps the summary of the
    // first ladder while the network stays as it was.
    s.band_match = summary_of(b, ladders.front().result, limit, false);
    s.band_match.searched = true;
    // summary_of took this flag from the one ladder's result; the search as a whole has its own,
    // set by the progress callback.
    s.band_match.stopped = stopped;
    const std::optional<std::size_t> taken = choose_ladder(s, b, ladders, limit);
    // Still the picture saved at the top of this function, so the list disappears and the chart
    // returns.
    restore_chart_area(s);
    s.painter.use_chart_viewport();
    if (!taken) return;
    const BandResult& chosen = ladders[*taken].result;
    s.band_match = summary_of(b, chosen, limit, false);
    s.band_match.searched = true;
    s.band_match.stopped = stopped;
    // Exclusions are kept by element and do not apply to a new ladder. They are cleared before
    // take_values, which shows the exclusion marks.
    s.analysis.autotune.excluded.fill(false);
    s.analysis.autotune.excluded_count = 0;
    take_values(s, chosen.elements);
}

}  // namespace

// Checks the start impedance before any prompt, so nothing is typed in vain. A refused band or a
// network with nothing to move returns before the chart, the network and s.band_match are changed.
void band_command(State& s) {
    const Texts& t = texts_of(s.language);
    if (!s.net.start_set()) {
        show_notice(s, Notice::failed, t.no_start, {t.no_start_line});
        return;
    }
    PromptRows prompt_rows(s);
    Band b;
    b.f1_mhz = ask_frequency(s, t.from, "f1=");
    b.f2_mhz = ask_frequency(s, t.to, "f2=");
    b.points = ask_points(s);
    // Done before the band is checked, because a refusal is written in the message area and a
    // later restore would wipe it.
    prompt_rows.restore();
    if (say_refusal(s, b)) return;

    const BandRequest r = band_request(s.net, s.start, b.f1_mhz, b.f2_mhz,
                                       static_cast<int>(b.points), s.analysis.autotune.excluded);
    const std::optional<synthesis::BandLimit> limit =
        band_limit(s.net, s.start, b.f1_mhz, b.f2_mhz);
    // Must come before the test for movable elements: none_of is true for an empty range, so an
    // empty network would be reported as having every element excluded.
    if (r.elements.empty()) return search_empty_network(s, b, r, limit);
    if (std::none_of(r.tunable.begin(), r.tunable.end(), [](bool v) { return v; })) {
        show_notice(s, Notice::failed, t.nothing_moves, {t.nothing_moves_line});
        return;
    }

    save_chart_area(s);
    bool stopped = false;
    BandResult m = synthesis::match_band(r, progress_of(s, r, stopped));
    restore_chart_area(s);
    // Before summary_of, so that the stored SWR comes from the corrected figure.
    shown(s, b, limit, m);
    s.band_match = summary_of(b, m, limit, band_has_lossy_parts(s.net));
    // A network left alone is not rewritten, and its earlier undo state stays. Otherwise the new
    // loci are drawn before show_result saves the chart, so closing the box uncovers the new
    // network.
    if (!m.left_alone) take_values(s, m.elements);
    show_result(s, b, m.elements);
}

}  // namespace kalvero
