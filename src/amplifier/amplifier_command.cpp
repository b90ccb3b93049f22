/*
 * Computes a loaded two-port's stability, gain, match and noise figures at the current fo and Z0,
 * shows them in a box over the chart, and keeps up to four circles drawn on the chart itself. The
 * box's keys change what is wanted, while a separate record holds what is drawn; one step compares
 * the two once the box is gone, and erases or draws the difference by exclusive-or. Figures are
 * worked out afresh at each use, so a changed fo, Z0 or file shows up without any cache to clear.
 * The record must match the pixels on the screen, since drawing a circle a second time removes it.
 */
#include "amplifier/amplifier_command.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "amplifier/two_port_file.h"
#include "chart/chart.h"
#include "chart/chart_area.h"
#include "chart/chart_geometry.h"
#include "common/printed.h"
#include "entry/measured_start.h"
#include "entry/message_area.h"
#include "platform/api/keys.h"
#include "rf/rf.h"
#include "state.h"

namespace kalvero {
namespace {

// The rows of the box over the chart.
constexpr int kTitleRow = 3;
constexpr int kStabilityRow = 5;
constexpr int kGainRow = 6;
constexpr int kMatchRow = 7;
constexpr int kMatchGainRow = 8;
constexpr int kNoiseRow = 9;
constexpr int kRangeRow = 10;
constexpr int kCirclesHeadingRow = 12;
// The circles take rows 13 to 16, in the order of the AmplifierCircle values; the assertion below
// keeps them clear of the key lines from row 18.
constexpr int kFirstCircleRow = 13;
constexpr int kCursorKeysRow = 18;
constexpr int kOtherKeysRow = 19;
constexpr int kExitRow = 20;
static_assert(kFirstCircleRow + 4 <= kCursorKeysRow);

// The read-out page: the chart area (x 0 to 470 of rows 0 to 348) cleared.
constexpr Rect kPageCells{0, 0, 470, 348};
constexpr int kPageTitleRow = 2, kPageTitleColumn = 16;
constexpr int kPageHeadingRow = 3, kPageColumn = 4;
constexpr int kLastChartColumn = 58;

constexpr int kFieldWidth = 20;  // the file name's field, columns 60 to 79
constexpr int kNoticeWidth = 20;
constexpr std::size_t kMaxNameLength = 1024;

// The dots: as many along an arc as "T" puts on a circle of its length, at most this many.
constexpr double kMostDots = 1 << 20;
// The unstable side of a stability circle: ticks of four dots, this far apart in Γ, one for
// every so much length of arc.
constexpr double kTickStep = 0.01;
constexpr int kTickDots = 4;
constexpr double kArcPerTick = 0.06;
// A gain or noise figure typed, in dB.
constexpr double kMostDb = 100.0;

// One language's texts. Both tables fill this by position, so a member added or moved here has to
// be added or moved at the same place in each table.
struct Texts {
    std::string_view caption;
    std::string_view title;
    std::string_view potentially_unstable, no_match;
    std::string_view no_noise;
    std::string_view below, above, noise_below, noise_above;
    std::string_view circles_heading;
    std::string_view load_stability, source_stability, gain_circle, noise_circle;
    std::string_view on, off, none, outside;
    std::string_view cursor_keys, other_keys, exit;
    std::string_view gain_caption, nf_caption;
    std::string_view page_heading, as_source, as_load;
    std::string_view available_gain, noise_figure, output_reflection;
    std::string_view power_gain, input_reflection;
};

constexpr Texts kEnglish{
    "Two-port file:",
    "Two-port ",
    "Potentially unstable:",
    "no conjugate match",
    "No noise data",
    "fo below the file: its first point",
    "fo above the file: its last point",
    "fo below the noise data: their first point",
    "fo above the noise data: their last point",
    "Circles on the chart (a second press removes them):",
    "load stability (ticks: unstable side)",
    "source stability",
    "available gain ",
    "noise figure ",
    "on",
    "off",
    "none at fo",
    "off the chart",
    "Cursor to: 1 Gms  2 Gml  3 gain circle  4 noise circle",
    "R read-outs of the cursor   F another file",
    "Esc back to the chart",
    "Available gain",
    "Noise figure",
    "the cursor as source and load",
    "As the source, Gs = ",
    "As the load, GL = ",
    "available gain GA",
    "noise figure F",
    "output reflection Gout",
    "power gain GP",
    "input reflection Gin",
};

constexpr Texts kItalian{
    "File doppio bipolo:",
    "Doppio bipolo ",
    "Potenzialmente instabile:",
    "nessun adattamento coniugato",
    "Nessun dato di rumore",
    "fo sotto il file: il suo primo punto",
    "fo sopra il file: il suo ultimo punto",
    "fo sotto i dati di rumore: il primo",
    "fo sopra i dati di rumore: l'ultimo",
    "Cerchi sulla carta (una seconda pressione li toglie):",
    "stabilita' carico (tacche: instabile)",
    "stabilita' della sorgente",
    "guadagno disponibile ",
    "cifra di rumore ",
    "si'",
    "no",
    "nessuno a fo",
    "fuori carta",
    "Cursore su: 1 Gms  2 Gml  3 guadagno  4 rumore",
    "R letture del cursore   F altro file",
    "Esc torna alla carta",
    "Guadagno disponibile",
    "Cifra di rumore",
    "cursore come sorgente e carico",
    "Come sorgente, Gs = ",
    "Come carico, GL = ",
    "guadagno disponibile GA",
    "cifra di rumore F",
    "riflessione uscita Gout",
    "guadagno di potenza GP",
    "riflessione ingresso Gin",
};

// A circle's name in its column of the box, and a read-out's label in its column of the page.
constexpr std::size_t kCircleNameWidth = 38;
constexpr std::size_t kDbWidth = 9;  // "-100.00 dB"'s number and unit after a name
constexpr std::size_t kLabelWidth = 26;

// Runs at compile time for both languages, so a translation too long for its column stops the
// build instead of being cut on the screen.
constexpr bool texts_fit(const Texts& t) {
    for (const std::string_view line :
         {t.title, t.potentially_unstable, t.no_match, t.no_noise, t.below, t.above, t.noise_below,
          t.noise_above, t.circles_heading, t.cursor_keys, t.other_keys, t.exit})
        if (line.size() > kChartBoxWidth) return false;
    if (t.load_stability.size() > kCircleNameWidth || t.source_stability.size() > kCircleNameWidth)
        return false;
    if (t.gain_circle.size() + kDbWidth > kCircleNameWidth ||
        t.noise_circle.size() + kDbWidth > kCircleNameWidth)
        return false;
    // The sum follows circle_row: 3 for the key letter and two spaces, the padded name, 1 for a
    // space, then the state.
    for (const std::string_view state : {t.on, t.off, t.none, t.outside})
        if (3 + kCircleNameWidth + 1 + state.size() > kChartBoxWidth) return false;
    // Strictly shorter than the column, so that at least one space of padding stands between a
    // label and its value.
    for (const std::string_view label :
         {t.available_gain, t.noise_figure, t.output_reflection, t.power_gain, t.input_reflection})
        if (label.size() >= kLabelWidth) return false;
    return t.caption.size() <= static_cast<std::size_t>(kFieldWidth);
}
static_assert(texts_fit(kEnglish) && texts_fit(kItalian), "every text fits its place in the box");

// Every language code but 'E' gets the Italian texts.
const Texts& texts_of(char language) { return language == 'E' ? kEnglish : kItalian; }

// Also cuts a text longer than the width, which is why texts_fit checks the names and labels
// beforehand.
std::string padded(std::string text, std::size_t width) {
    text.resize(width, ' ');
    return text;
}

double magnitude(Complex c) { return std::hypot(c.re, c.im); }
double angle_deg(Complex c) { return std::atan2(c.im, c.re) * 180.0 / std::numbers::pi; }

// "0.872 <123.4": a reflection as magnitude and angle in degrees.
std::string polar_text(Complex c) { return printed("%.3f <%.1f", magnitude(c), angle_deg(c)); }

std::string db_text(double ratio) { return printed("%.2f dB", rf::power_db(ratio)); }

// The enum values serve as positions in the wanted and drawn arrays; sync_circles and draw_box
// cast the position back, so the values must run from 0 without gaps.
std::size_t index(AmplifierCircle c) { return static_cast<std::size_t>(c); }

// ---- The circles on the chart -----------------------------------------------------------

// The arc of a circle inside the chart (|Γ| <= 1): its first angle and its span, none when no
// part of it is inside.
struct Arc {
    double first = 0.0;
    double span = 0.0;
};

// Solves for the angles at which the circle lies within |Γ| = 1. A radius that is zero, negative
// or not finite, or a centre that is not finite, gives none.
std::optional<Arc> arc_inside_chart(const rf::Circle& c) {
    constexpr double kTurn = 2.0 * std::numbers::pi;
    const double d = magnitude(c.centre);
    const double r = c.radius;
    if (!std::isfinite(d) || !std::isfinite(r) || !(r > 0.0)) return std::nullopt;
    // A circle about the origin has the same |Γ| all round, so it is wholly in or wholly out. It
    // is settled here because the formula below would divide by d = 0.
    if (d == 0.0) return r <= 1.0 ? std::optional(Arc{0.0, kTurn}) : std::nullopt;
    // |c + r e^ja|^2 <= 1 where cos(a - arg c) <= (1 - d^2 - r^2) / (2 r d).
    const double x = (1.0 - d * d - r * r) / (2.0 * r * d);
    // x >= 1 means (d + r)^2 <= 1: even the point farthest from the origin is inside the chart.
    if (x >= 1.0) return Arc{0.0, kTurn};
    // x <= -1 means the circle lies wholly beyond the chart or runs right round it. The test is
    // negated so that a NaN, from squares that overflow, also ends here.
    if (!(x > -1.0)) return std::nullopt;
    // The dots inside run from this angle past the centre's direction, through the side facing the
    // origin, to the same angle before it. With d = 1 and r = 1, x is -0.5 and the angle 120
    // degrees, so the arc starts at 120 and spans 360 - 240 = 120 degrees.
    const double from = std::acos(x);
    return Arc{std::atan2(c.centre.im, c.centre.re) + from, kTurn - 2.0 * from};
}

// Only the dots inside the chart, |Γ| <= 1.
void put_dot(State& s, Complex gamma) {
    // The test is needed although the arc is already cut to the chart: its ends lie on |Γ| = 1,
    // where rounding may put them outside, and ticks can reach over the edge.
    if (gamma.re * gamma.re + gamma.im * gamma.im <= 1.0) put_circle_dot(s, gamma);
}

// The dots of a circle inside the chart, by exclusive-or: the same call takes them away.
void draw_circle(State& s, const DrawnCircle& d) {
    // The dots depend on the record d alone, so the same record gives the same pixels when the
    // circle is taken away, even if fo or the file has changed since.
    const std::optional<Arc> arc = arc_inside_chart(d.circle);
    if (!arc) return;
    Painter::Guard guard(s.painter);
    s.painter.use_chart_viewport();
    const rf::Circle& c = d.circle;
    const double turn = 2.0 * std::numbers::pi;
    // A third of a turn gets a third of the full circle's dots. The lower bound of 1 keeps the
    // division by dots below from being by zero, and the upper one limits the work for a stability
    // circle of huge radius.
    const double dots = std::clamp(
        std::floor(kCircleDotsPerUnitRadius * c.radius * arc->span / turn), 1.0, kMostDots);
    const auto n = static_cast<long>(dots);
    const auto at = [&](double a, double radius) {
        return Complex{c.centre.re + radius * std::cos(a), c.centre.im + radius * std::sin(a)};
    };
    for (long i = 0; i <= n; ++i)
        put_dot(s, at(arc->first + arc->span * static_cast<double>(i) / dots, c.radius));
    if (!d.hatched) return;
    // A full circle of radius 0.5 has an arc length of about 3.14, and 3.14 / 0.06 gives 52 ticks.
    const double ticks = std::clamp(std::floor(c.radius * arc->span / kArcPerTick), 1.0, kMostDots);
    // Ticks point toward the circle's centre when the inside is unstable, and away from it
    // otherwise.
    const double toward = d.unstable_inside ? -kTickStep : kTickStep;
    for (long j = 0; j < static_cast<long>(ticks); ++j) {
        // Each tick stands in the middle of its equal share of the arc, which keeps ticks off the
        // arc's two ends.
        const double a = arc->first + arc->span * (static_cast<double>(j) + 0.5) / ticks;
        for (int k = 1; k <= kTickDots; ++k) {
            const double radius = c.radius + toward * k;
            // In a small circle an inward tick stops before the centre rather than coming out on
            // the other side: at radius 0.025 the dots at 0.015 and 0.005 are drawn, and the next
            // two are left out.
            if (radius > 0.0) put_dot(s, at(a, radius));
        }
    }
}

// Both conditions count: take_file sets path and data together, and a two-port without points has
// no figures to give.
bool loaded(const State& s) {
    return !s.amplifier.path.empty() && !s.amplifier.data.points.empty();
}

rf::AmplifierFigures figures_of(const State& s) {
    return rf::amplifier_figures(s.amplifier.data, s.net.fo_mhz, s.net.z0_ohm);
}

// The circle of each kind as it would be drawn now; not shown when not wanted or not there.
DrawnCircle wanted_circle(const State& s, const rf::AmplifierFigures& f, AmplifierCircle kind) {
    const AmplifierState& a = s.amplifier;
    DrawnCircle d;
    // The default record returned here, with shown false, is also what drawn holds for a circle
    // that is not on the chart, so comparing the two is enough to find a change.
    if (!loaded(s) || !a.wanted[index(kind)]) return d;
    // Leaves d as not shown when there is no such circle at this frequency; otherwise marks it as
    // hatched, with the side its ticks go to.
    const auto stability = [&](const std::optional<rf::StabilityCircle>& c) {
        if (!c) return;
        d = {true, c->circle, true, c->unstable_inside};
    };
    switch (kind) {
        case AmplifierCircle::load_stability:
            stability(f.load_circle);
            break;
        case AmplifierCircle::source_stability:
            stability(f.source_circle);
            break;
        case AmplifierCircle::gain:
            // The gain was typed in dB, while the circle is computed from a power ratio. The noise
            // circle below takes its figure in dB as it stands.
            if (const auto c = rf::available_gain_circle(f.at.s, rf::power_ratio(a.gain_db)))
                d = {true, *c, false, false};
            break;
        case AmplifierCircle::noise:
            if (f.at.noise)
                if (const auto c = rf::noise_figure_circle(*f.at.noise, a.nf_db, s.net.z0_ohm))
                    d = {true, *c, false, false};
            break;
    }
    return d;
}

// Brings the chart into line with the wanted circles. It draws straight onto the chart, so the
// chart must be in view, with neither the box nor the read-out page over it.
void sync_circles(State& s) {
    // Without a two-port no circle is wanted: there is nothing to do unless one is still drawn.
    if (!loaded(s) && std::all_of(s.amplifier.drawn.begin(), s.amplifier.drawn.end(),
                                  [](const DrawnCircle& d) { return d == DrawnCircle{}; }))
        return;
    // Empty figures will do without a two-port, because wanted_circle returns before it looks at
    // them.
    const rf::AmplifierFigures f = loaded(s) ? figures_of(s) : rf::AmplifierFigures{};
    for (std::size_t i = 0; i < kAmplifierCircles; ++i) {
        const DrawnCircle want = wanted_circle(s, f, static_cast<AmplifierCircle>(i));
        DrawnCircle& drawn = s.amplifier.drawn[i];
        // An unchanged circle must be skipped: drawing it again would erase it.
        if (want == drawn) continue;
        // The old circle is taken away from its own record, which therefore has to stay as it is
        // until after this call.
        if (drawn.shown) draw_circle(s, drawn);
        if (want.shown) draw_circle(s, want);
        drawn = want;
    }
}

// ---- The cursor -------------------------------------------------------------------------

bool put_cursor_at(State& s, Complex gamma) {
    // A Γ that has no pixel leaves the cursor where it is.
    const std::optional<Point> p = gamma_to_pixel(gamma);
    if (!p) return false;
    ChartState& c = s.chart;
    // Inverts the pixel at the old position, so it has to come before the coordinates change.
    invert_pixel(s, c.cursor_x, c.cursor_y);
    // A point outside the cursor's box is moved to the nearest place within it.
    c.cursor_x = std::clamp(p->x, kCursorBox.x0, kCursorBox.x1);
    c.cursor_y = std::clamp(p->y, kCursorBox.y0, kCursorBox.y1);
    // The mark goes along with the cursor, so both stand at the new point.
    c.mark_x = c.cursor_x;
    c.mark_y = c.cursor_y;
    show_cursor(s);
    return true;
}

// Where a cursor key of the box puts the cursor; none when that point is not there.
std::optional<Complex> cursor_target(const State& s, const rf::AmplifierFigures& f, char key) {
    // Without a conjugate match, keys 1 and 2 fall through to the key test below and give none.
    if (key == '1' && f.match) return f.match->gamma_ms;
    if (key == '2' && f.match) return f.match->gamma_ml;
    // Every key but '3' yields the noise circle here; the next line then turns away those that are
    // neither '3' nor '4'.
    const AmplifierCircle kind = key == '3' ? AmplifierCircle::gain : AmplifierCircle::noise;
    if (key != '3' && key != '4') return std::nullopt;
    // Asking for the circle as it would be drawn means that keys 3 and 4 have a target only while
    // that circle is switched on and exists at fo.
    const DrawnCircle d = wanted_circle(s, f, kind);
    if (!d.shown) return std::nullopt;
    return rf::nearest_to_centre(d.circle);
}

// ---- The box ----------------------------------------------------------------------------

std::string file_name(const std::string& path) {
    // Looks for the last slash; a path without one is shown whole.
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

void print_row(State& s, int row, const std::string& text, std::uint8_t colour = kLightGrey) {
    print_box_row(s, row, text, colour);
}

std::string circle_row(const State& s, const rf::AmplifierFigures& f, AmplifierCircle kind) {
    const Texts& t = texts_of(s.language);
    const AmplifierState& a = s.amplifier;
    std::string name;
    std::string key;
    switch (kind) {
        case AmplifierCircle::load_stability:
            key = "L", name = std::string(t.load_stability);
            break;
        case AmplifierCircle::source_stability:
            key = "S", name = std::string(t.source_stability);
            break;
        case AmplifierCircle::gain:
            key = "G", name = std::string(t.gain_circle) + printed("%.2f dB", a.gain_db);
            break;
        case AmplifierCircle::noise:
            key = "N", name = std::string(t.noise_circle) + printed("%.2f dB", a.nf_db);
            break;
    }
    std::string state(a.wanted[index(kind)] ? t.on : t.off);
    // A wanted circle may still have nothing to show. "on" then gives way to one text when there
    // is no such circle at this frequency, and to another when it exists but no part of it is
    // inside the chart.
    if (a.wanted[index(kind)]) {
        const DrawnCircle d = wanted_circle(s, f, kind);
        if (!d.shown)
            state = t.none;
        else if (!arc_inside_chart(d.circle))
            state = t.outside;
    }
    return key + "  " + padded(name, kCircleNameWidth) + " " + state;
}

// Prints every row from the figures handed in, so run_box can call it again after each key to show
// the new state.
void draw_box(State& s, const rf::AmplifierFigures& f) {
    const Texts& t = texts_of(s.language);
    draw_chart_box(s);
    const AmplifierState& a = s.amplifier;
    print_row(s, kTitleRow,
              std::string(t.title) + file_name(a.path) + "  fo " + printed("%.6g", s.net.fo_mhz) +
                  " MHz  Z0 " + printed("%.6g", s.net.z0_ohm),
              kWhite);
    const rf::Stability& st = f.stability;
    print_row(s, kStabilityRow,
              printed("K %.3f  mu %.3f  mu' %.3f  |Delta| %.3f", st.k, st.mu, st.mu_prime,
                      magnitude(st.delta)));
    print_row(s, kGainRow,
              std::string(f.maximum.available ? "MAG " : "MSG ") + db_text(f.maximum.gain));
    if (f.match) {
        print_row(
            s, kMatchRow,
            "Gms " + polar_text(f.match->gamma_ms) + "   Gml " + polar_text(f.match->gamma_ml),
            kYellow);
        print_row(s, kMatchGainRow, "GTmax " + db_text(f.match->gt_max), kYellow);
    } else {
        print_row(s, kMatchRow, std::string(t.potentially_unstable), kLightRed);
        print_row(s, kMatchGainRow, std::string(t.no_match), kLightRed);
    }
    if (f.at.noise)
        print_row(s, kNoiseRow,
                  printed("Fmin %.2f dB  Gopt ", f.at.noise->fmin_db) +
                      polar_text(f.at.noise->gamma_opt) +
                      printed("  Rn %.4g ohm", f.at.noise->rn_ohm));
    else
        print_row(s, kNoiseRow, std::string(t.no_noise));
    // One row serves both warnings, and fo outside the file's own range goes before fo outside the
    // noise data. The text stays empty when neither applies.
    std::string range;
    if (f.at.range != rf::FrequencyRange::inside)
        range = f.at.range == rf::FrequencyRange::below ? t.below : t.above;
    else if (f.at.noise && f.at.noise_range != rf::FrequencyRange::inside)
        range = f.at.noise_range == rf::FrequencyRange::below ? t.noise_below : t.noise_above;
    print_row(s, kRangeRow, range, kLightRed);
    print_row(s, kCirclesHeadingRow, std::string(t.circles_heading), kWhite);
    for (std::size_t i = 0; i < kAmplifierCircles; ++i)
        print_row(s, kFirstCircleRow + static_cast<int>(i),
                  circle_row(s, f, static_cast<AmplifierCircle>(i)));
    print_row(s, kCursorKeysRow, std::string(t.cursor_keys), kWhite);
    print_row(s, kOtherKeysRow, std::string(t.other_keys), kWhite);
    print_row(s, kExitRow, std::string(t.exit), kWhite);
}

// A gain or noise figure in dB, typed in the message area; none on Esc or an empty field.
std::optional<double> ask_db(State& s, std::string_view caption, std::string_view label) {
    // A number beyond -100 to 100 dB beeps and is asked for again, so the caller sees either a
    // value in range or none.
    return ask_number(s, {.caption = caption,
                          .label = label,
                          .colour = kWhite,
                          .hint = s.texts().txt_esc_prompt,
                          .clears_area = true,
                          .low = -kMostDb,
                          .high = kMostDb,
                          .outside = OutsideRange::beep_and_ask_again});
}

// The file named in the message area, read whole; false when none was taken (the reason
// stays in view).
bool take_file(State& s) {
    // Saved before it is cleared, so that the area can be put back both after a cancelled entry
    // and after a file is taken.
    save_message_area(s);
    clear_message_area(s);
    s.painter.print_at(kMessageCaptionRow, kMessageColumn,
                       fitted(texts_of(s.language).caption, kFieldWidth), kWhite);
    s.painter.print_at(kMessageHintRow, kMessageColumn,
                       fitted(s.texts().txt_esc_prompt, kNoticeWidth), kWhite);
    const std::optional<std::string> name =
        read_text_field(s, kMessageFieldRow, kMessageColumn, kFieldWidth, kMaxNameLength);
    // Esc and an empty name both cancel, and the two-port loaded before stays in use.
    if (!name || name->empty()) {
        restore_message_area(s);
        return false;
    }
    // Read into a local first: a file that fails leaves path, data and wanted circles untouched.
    std::variant<rf::TwoPortData, MeasuredFileFault> read = read_two_port_file(*name);
    if (const auto* fault = std::get_if<MeasuredFileFault>(&read)) {
        // The message area is not restored on this path, as that would wipe out the reason just
        // shown.
        show_measured_fault(s, *fault);
        return false;
    }
    restore_message_area(s);
    AmplifierState& a = s.amplifier;
    a.path = *name;
    a.data = std::get<rf::TwoPortData>(std::move(read));
    // A noise circle cannot be drawn without noise data, and N in the box beeps without it, so the
    // wish is dropped here. The other circles stay wanted and are worked out from the new file.
    if (a.data.noise.empty()) a.wanted[index(AmplifierCircle::noise)] = false;
    return true;
}

// Why the box closed; amplifier_command acts on it after the chart is back.
enum class BoxEnd { back, readouts, cursor_moved };
struct BoxResult {
    BoxEnd end = BoxEnd::back;
    char cursor_key = 0;  // with cursor_moved: '1' to '4'
};

// The box's keys until Esc, a cursor key or R. The circles are drawn when the box is gone.
BoxResult run_box(State& s) {
    // Needs a loaded two-port, which amplifier_command makes sure of. Keys change only the wishes,
    // the typed values and the file here, not the circles on the chart.
    AmplifierState& a = s.amplifier;
    const Texts& t = texts_of(s.language);
    for (;;) {
        // Worked out again on each pass, because F may have replaced the two-port since the last
        // one.
        const rf::AmplifierFigures f = figures_of(s);
        draw_box(s, f);
        const std::string key = wait_for_key(s);
        if (is_key(key, keys::kEsc)) return {};
        // Keys whose code is longer than one character are ignored.
        if (key.size() != 1) continue;
        // The cast to unsigned char is needed because toupper is undefined for negative values
        // other than EOF.
        const char k = static_cast<char>(std::toupper(static_cast<unsigned char>(key[0])));
        // One past the last circle stands for "not a circle key", so the test below is false
        // unless L or S sets a real position.
        std::size_t i = kAmplifierCircles;
        if (k == 'L') i = index(AmplifierCircle::load_stability);
        if (k == 'S') i = index(AmplifierCircle::source_stability);
        if (i < kAmplifierCircles) {
            a.wanted[i] = !a.wanted[i];
            continue;
        }
        if (k == 'G' || k == 'N') {
            const bool gain = k == 'G';
            const std::size_t c = index(gain ? AmplifierCircle::gain : AmplifierCircle::noise);
            if (!gain && !f.at.noise) {
                s.platform.beep();
                continue;
            }
            // A second press switches the circle off without asking. Its value is kept and still
            // shown in the row, but switching it on again asks for a new one.
            if (a.wanted[c]) {
                a.wanted[c] = false;
                continue;
            }
            save_message_area(s);
            const std::optional<double> db =
                ask_db(s, gain ? t.gain_caption : t.nf_caption, gain ? "GA dB=" : "F dB=");
            restore_message_area(s);
            // Esc or an empty field changes neither the value nor the wish.
            if (!db) continue;
            (gain ? a.gain_db : a.nf_db) = *db;
            a.wanted[c] = true;
            continue;
        }
        if (k >= '1' && k <= '4') {
            // Tried here so that a key without a target beeps and leaves the box open.
            if (!cursor_target(s, f, k)) {
                s.platform.beep();
                continue;
            }
            // The target is taken again once the box is gone and the circles are drawn.
            return {BoxEnd::cursor_moved, k};
        }
        if (k == 'R') return {BoxEnd::readouts};
        // The result can be ignored: when no file is taken the earlier two-port is still loaded,
        // and the next pass shows it again.
        if (k == 'F') take_file(s);
    }
}

void show_readout_page(State& s) {
    const Texts& t = texts_of(s.language);
    const rf::AmplifierFigures f = figures_of(s);
    // One Γ, read from the cursor's pixel, is used first as the source and then as the load
    // reflection.
    const Complex g = pixel_to_gamma(s.chart.cursor_x, s.chart.cursor_y);
    Painter& p = s.painter;
    {
        Painter::Guard guard(p);
        p.use_full_screen();
        p.fill_box(kPageCells, kBlack);
    }
    const auto line = [&](int row, int column, const std::string& text, std::uint8_t colour) {
        // Cuts a text at the chart's last column: from column 4 there is room for 58 - 4 + 1 = 55
        // characters. The lower bound of 0 keeps a column beyond the edge from becoming a huge
        // unsigned count.
        const auto room = static_cast<std::size_t>(std::max(kLastChartColumn - column + 1, 0));
        p.print_at(row, column, text.substr(0, room), colour);
    };
    line(kPageTitleRow, kPageTitleColumn, "KALVERO", kWhite);
    line(kPageHeadingRow, kPageColumn,
         std::string(t.page_heading) + printed(", fo %.6g MHz", s.net.fo_mhz), kWhite);
    const auto value = [&](int row, std::string_view label, const std::string& text) {
        // Labels start at column 6 and are padded to 26, so the values line up at column 32.
        line(row, kPageColumn + 2, padded(std::string(label), kLabelWidth) + text, kLightGrey);
    };
    line(5, kPageColumn, std::string(t.as_source) + polar_text(g), kYellow);
    value(6, t.available_gain, db_text(rf::available_gain(f.at.s, g)));
    if (f.at.noise)
        value(7, t.noise_figure,
              printed("%.2f dB", rf::noise_figure_db(*f.at.noise, g, s.net.z0_ohm)));
    else
        value(7, t.noise_figure, std::string(t.no_noise));
    value(8, t.output_reflection, polar_text(rf::output_reflection(f.at.s, g)));
    line(10, kPageColumn, std::string(t.as_load) + polar_text(g), kYellow);
    value(11, t.power_gain, db_text(rf::power_gain(f.at.s, g)));
    value(12, t.input_reflection, polar_text(rf::input_reflection(f.at.s, g)));
}

}  // namespace

void refresh_amplifier_circles(State& s) { sync_circles(s); }

// Clears the records without touching the screen, so it belongs where the circles' dots are
// already gone; with dots still there, the next sync would erase them instead of drawing. With
// keep_wanted that sync draws the wanted circles afresh.
void forget_amplifier_circles(State& s, bool keep_wanted) {
    for (DrawnCircle& d : s.amplifier.drawn) d = {};
    if (!keep_wanted) s.amplifier.wanted.fill(false);
}

void amplifier_readout_page(State& s) { show_page_until_key(s, show_readout_page); }

void amplifier_command(State& s) {
    // Asks for a file when no two-port is loaded, and ends before the chart is touched if none is
    // taken.
    if (!loaded(s) && !take_file(s)) return;
    update_cursor_readout(s);
    // The saved area still holds the circles as last recorded in drawn, so the record is right
    // again once it is restored.
    save_chart_area(s);
    const BoxResult result = run_box(s);
    restore_chart_area(s);
    s.painter.use_chart_viewport();
    // Has to follow the restore: circles changed while the box was up would be drawn over it and
    // then lost, leaving the record wrong.
    sync_circles(s);
    if (result.end == BoxEnd::readouts) amplifier_readout_page(s);
    // The cursor moves last, onto the restored chart with its circles in place, and its target is
    // worked out again from the present figures.
    if (result.end == BoxEnd::cursor_moved)
        if (const std::optional<Complex> g = cursor_target(s, figures_of(s), result.cursor_key))
            put_cursor_at(s, *g);
}

}  // namespace kalvero
