/*
 * Designs matching networks from the start impedance to a target, the chart's cursor or Z0, and
 * lets the user take one into the working network. The request is checked before anything is
 * asked; then come the prompts for Q0 and loaded Q, the list made by make_list, and the box over
 * the chart in which choose runs. apply_solution puts the chosen elements in the network and
 * records the state before and after in s.design. undo_design reads that record and goes back only
 * while the network still matches what was made.
 */
#include "design/design_command.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string_view>

#include "chart/chart.h"
#include "chart/chart_area.h"
#include "chart/chart_geometry.h"
#include "entry/message_area.h"
#include "files/network_commands.h"
#include "platform/api/keys.h"
#include "rf/rf.h"
#include "state.h"

namespace kalvero {
namespace {

using synthesis::Family;
using synthesis::MatchRefusal;
using synthesis::MatchRequest;
using synthesis::MatchResult;
using synthesis::Solution;

// The rows of the box over the chart.
constexpr int kTextColumn = kChartBoxColumn;
constexpr int kTitleRow = 3;
constexpr int kHeadingRow = 4;
constexpr int kFirstListRow = 5;
constexpr int kListRows = 12;
constexpr int kDetailRow = 18;
constexpr int kConditionsRow = 19;
constexpr int kKeysRow = 20;
// The list takes rows 5 to 16, and row 17 stays free above the detail row. A longer list area has
// to move the rows below it too.
static_assert(kFirstListRow + kListRows <= kDetailRow);
static_assert(kTextColumn + kDesignRowWidth - 1 <= 57);

// The columns of a row: a mark, the family, the elements, the largest node Q, the band.
constexpr int kFamilyWidth = 7;
// Room for three texts of element_text with a blank between them: a letter, a blank, six
// characters of value, a blank and the connection make 10, and 3 x 10 + 2 = 32.
constexpr int kElementsWidth = 32;
constexpr int kQWidth = 6;
constexpr int kBandWidth = 7;
// The 2 and the 1 are the blanks that solution_row and heading_text put between columns: 7 + 32 +
// 2 + 6 + 1 + 7 = 55.
static_assert(kFamilyWidth + kElementsWidth + 2 + kQWidth + 1 + kBandWidth == kDesignRowWidth);

// The message area's three rows, its hint row included, kept while the prompts run.
constexpr Rect kPromptRows{472, 294, 639, 335};

// Bounds what can be typed and also what default_loaded_q offers, so the default shown is within
// the range accepted.
constexpr double kMostLoadedQ = 1e6;
constexpr double kMostQ0 = 1e12;

// Both tables below fill these fields by position, so a new text goes in the same place in the
// struct and in each table. A text left out at the end of a table would compile and be empty. The
// names ending in _line are the second row of the notice before them.
struct Texts {
    std::string_view no_start, no_start_line;
    std::string_view load_not_passive, load_not_passive_line;
    std::string_view target_outside, target_outside_line;
    std::string_view load_is_target, load_is_target_line;
    std::string_view bad_values, bad_values_line;
    std::string_view inductor_q0, capacitor_q0, lossless_hint, loaded_q;
    std::string_view heading_family, heading_elements;
    std::string_view below_least, forbidden, none_lands;
    std::string_view least, lossless, keys;
};

constexpr Texts kEnglish{
    "No start impedance",
    "set it first",
    "Load with R <= 0:",
    "no match possible",
    "Target outside the",
    "chart: no match",
    "Load is the target:",
    "nothing to match",
    "No match for these",
    "values",
    "Inductor Q0",
    "Capacitor Q0",
    "Enter: lossless",
    "Loaded Q of Pi, T",
    " type",
    "elements, 1 at the load",
    "no solution for this Q (least ",
    "load in the forbidden region: no double stub",
    "no solution lands with these Q0",
    "least",
    "lossless",
    "Up/Down PgUp/PgDn: choose  Enter: use  Esc: leave",
};

constexpr Texts kItalian{
    "Manca l'imp. start",
    "impostarla prima",
    "Carico con R <= 0:",
    "non adattabile",
    "Obiettivo fuori",
    "dalla carta",
    "Carico = obiettivo:",
    "niente da adattare",
    "Valori non adatti",
    "al progetto",
    "Q0 degli induttori",
    "Q0 dei condensatori",
    "Enter: ideali",
    "Q carico di Pi e T",
    " tipo",
    "elementi, 1 al carico",
    "nessuna soluzione per questo Q (min. ",
    "carico in regione proibita: niente doppio stub",
    "nessuna soluzione con questi Q0",
    "min.",
    "ideali",
    "Su/Giu PgUp/PgDn: scegli  Enter: usa  Esc: esci",
};

// The refusals are notices of the message area: each of their texts fits its row.
constexpr bool notices_fit(const Texts& t) {
    // Checked while compiling, for the texts named here only: a new refusal has to join this list
    // to be checked. Captions and hints of the prompts are not covered.
    for (const std::string_view text :
         {t.no_start, t.no_start_line, t.load_not_passive, t.load_not_passive_line,
          t.target_outside, t.target_outside_line, t.load_is_target, t.load_is_target_line,
          t.bad_values, t.bad_values_line})
        if (text.size() > static_cast<std::size_t>(kMessageWidth)) return false;
    return true;
}
static_assert(notices_fit(kEnglish) && notices_fit(kItalian), "every refusal fits its rows");

// Any language code other than 'E' gets the Italian texts.
const Texts& texts_of(char language) { return language == 'E' ? kEnglish : kItalian; }

std::string printed(const char* format, double v) {
    std::array<char, 48> buffer{};
    std::snprintf(buffer.data(), buffer.size(), format, v);
    return buffer.data();
}

// Cuts as well as fills: a text longer than the width loses its end, which keeps the columns after
// it in place.
std::string padded(std::string text, std::size_t width) {
    text.resize(width, ' ');
    return text;
}

// A text too long for its column keeps its first characters, not its last.
std::string right_aligned(const std::string& text, std::size_t width) {
    if (text.size() >= width) return text.substr(0, width);
    return std::string(width - text.size(), ' ') + text;
}

// Three significant digits with the SI prefix that leaves a mantissa from 1 to 999, but none
// below `least_exponent` (pF for capacitors, nH for inductors: "0.923p").
std::string engineering(double v, int least_exponent) {
    if (!std::isfinite(v) || v <= 0) return "?";
    constexpr std::string_view kPrefixes = "fpnum kMG";  // 1e-15 .. 1e9
    // Rounding comes before the choice of prefix, since it can carry into the next one: 999.6 nH
    // rounds to 1000 nH, and the exponent is then found from 1e-6, which gives \"1.00u\" and not
    // \"1000n\".
    const double digits = std::floor(std::log10(v));
    const double rounded = std::round(v / std::pow(10.0, digits - 2)) * std::pow(10.0, digits - 2);
    if (!std::isfinite(rounded) || rounded <= 0) return "?";
    // The clamp to -15 and 9 keeps the prefix index below within the nine characters of kPrefixes;
    // an exponent of -12 gives index 1, the p.
    int exponent =
        static_cast<int>(std::floor(std::clamp(std::log10(rounded), -15.0, 9.0) / 3.0)) * 3;
    exponent = std::max(exponent, least_exponent);
    double mantissa = rounded / std::pow(10.0, exponent);
    // A value far below the least prefix goes one prefix lower to keep its digits. For a capacitor
    // 0.05 pF is first held at -12 with mantissa 0.05, then becomes 50 at -15 and prints as
    // \"50.0f\", while 0.923 pF stays \"0.923p\".
    if (mantissa < 0.1 && exponent > -15) {
        exponent -= 3;
        mantissa *= 1000.0;
    }
    const char prefix = kPrefixes[static_cast<std::size_t>((exponent + 15) / 3)];
    // The decimals shrink as the mantissa grows, so that with its prefix the text fits the six
    // characters element_text gives it. The first case is met only above the largest prefix.
    std::string text = mantissa >= 1000  ? printed("%.0e", mantissa)
                       : mantissa >= 100 ? printed("%.0f", mantissa)
                       : mantissa >= 10  ? printed("%.1f", mantissa)
                       : mantissa >= 1   ? printed("%.2f", mantissa)
                                         : printed("%.3f", mantissa);
    if (prefix != ' ') text += prefix;
    return text;
}

// Metres to four significant digits in six characters.
std::string metres(double v) {
    if (!std::isfinite(v) || v < 0) return "?";
    if (v >= 1e6) return printed("%.0e", v);
    // Decimals follow the size of the value: 12.3456 has a logarithm whose floor is 1, so 3 - 1 =
    // 2 decimals and \"12.35\". Below 1 m the clamp stops at four decimals, and a length of 0
    // skips the logarithm.
    const int decimals =
        v > 0 ? std::clamp(3 - static_cast<int>(std::floor(std::log10(v))), 0, 4) : 4;
    std::array<char, 48> buffer{};
    std::snprintf(buffer.data(), buffer.size(), "%.*f", decimals, v);
    return buffer.data();
}

// A row's element as the editor's table names it: letter, value, connection.
std::string element_text(const Element& e) {
    std::string value;
    // engineering works in base units, so µH and pF are scaled to henry and farad first. The least
    // exponents are nH for an inductor and pF for a capacitor. A type other than these three
    // leaves the value blank but keeps the width.
    if (e.type == ElementType::l) value = engineering(e.inductance_uh() * 1e-6, -9);
    if (e.type == ElementType::c) value = engineering(e.capacitance_pf() * 1e-12, -12);
    if (e.type == ElementType::line) value = metres(e.length_m());
    return std::string(1, code(e.type)) + ' ' + padded(value, 6) + ' ' + code(e.conn);
}

std::string q_text(double q) {
    if (!std::isfinite(q)) return "inf";
    // Each step up in size drops a decimal, so the text stays within the six characters of kQWidth
    // even when rounding carries: 9.996 prints as \"10.00\".
    if (q < 10) return printed("%.2f", q);
    if (q < 100) return printed("%.1f", q);
    if (q < 1e4) return printed("%.0f", q);
    return printed("%.0e", q);
}

std::string band_text(std::optional<double> mhz) {
    // A solution without a bandwidth shows dashes; make_list also puts it after those of its
    // family that have one.
    if (!mhz) return "--";
    const double v = *mhz;
    if (v >= 1000) return printed("%.0f", v);
    if (v >= 100) return printed("%.1f", v);
    if (v >= 10) return printed("%.2f", v);
    if (v >= 1) return printed("%.3f", v);
    if (v >= 0.001) return printed("%.4f", v);
    // The longest form, such as \"5.0e-04\", just fills the seven characters of kBandWidth.
    return printed("%.1e", v);
}

// Up to four significant digits, for values of the box's title and conditions.
std::string short_number(double v) { return printed("%.4g", v); }

// The family as a list row names it: the double stub shortened to fit.
std::string_view family_label(Family f) {
    return f == Family::double_stub ? "2stub" : synthesis::family_name(f);
}

// The editor's values, lines in wavelengths at fo.
std::string detail_text(const Solution& solution, const MatchRequest& r) {
    std::string text;
    for (const Element& e : solution.elements) {
        if (!text.empty()) text += "  ";
        if (e.type == ElementType::l) text += short_number(e.inductance_uh()) + " uH";
        if (e.type == ElementType::c) text += short_number(e.capacitance_pf()) + " pF";
        // With the speed in m/µs and fo in MHz, speed / fo is the wavelength in metres. At 300
        // m/µs and 150 MHz it is 2 m, so a line of 0.5 m shows as 0.2500 wl.
        if (e.type == ElementType::line)
            text += printed("%.4f", e.length_m() * r.fo_mhz / r.light_speed_m_per_us) + " wl";
    }
    return padded(text, kDesignRowWidth);
}

// A solution with the two figures its row shows, worked out once so that sorting and printing use
// the same values.
struct Listed {
    Solution solution;
    double q = 0.0;
    std::optional<double> band_mhz;
};

std::string solution_row(const Listed& l) {
    std::string elements;
    for (const Element& e : l.solution.elements) {
        if (!elements.empty()) elements += ' ';
        elements += element_text(e);
    }
    // The leading blank is the place of the mark: draw_box overwrites it on the chosen row, and
    // the columns do not shift.
    return padded(" " + std::string(family_label(l.solution.family)), kFamilyWidth) +
           padded(elements, kElementsWidth) + "  " + right_aligned(q_text(l.q), kQWidth) + " " +
           right_aligned(band_text(l.band_mhz), kBandWidth);
}

// A row for a family without solutions. It carries no solution, which makes choose beep on Enter,
// and its detail is a full row of blanks so that the detail row is wiped when it is chosen.
DesignRow note_row(Family f, std::string_view note) {
    return {std::nullopt,
            padded(padded(" " + std::string(family_label(f)), kFamilyWidth) + std::string(note),
                   kDesignRowWidth),
            std::string(kDesignRowWidth, ' ')};
}

// Rounded up to three significant digits, and the next such value above.
double round_up_3(double v) {
    // Needs v above 0 for the logarithm. 1.2345 has a unit of 0.01 and becomes 124 units, 1.24.
    // The 1e-9 keeps a value already at three digits from going up a unit when the division lands
    // a hair above a whole number.
    const double unit = std::pow(10.0, std::floor(std::log10(v)) - 2);
    return std::ceil(v / unit - 1e-9) * unit;
}
double next_up_3(double v) {
    // Goes almost one unit up and rounds up from there: 1.24 + 0.00999 gives 1.25. The full unit
    // could overshoot by rounding. The 1e-12 keeps a power of ten in its own decade if its
    // logarithm comes out slightly low.
    const double unit = std::pow(10.0, std::floor(std::log10(v) + 1e-12) - 2);
    return round_up_3(v + unit * 0.999);
}

bool has_family(const MatchResult& result, Family f) {
    return std::any_of(result.solutions.begin(), result.solutions.end(),
                       [&](const Solution& s) { return s.family == f; });
}

// ---- The command ------------------------------------------------------------------------

bool cursor_at_home(const State& s) {
    // A cursor still at its home counts as no target chosen: request_of then matches to Z0. Both
    // coordinates must be equal.
    return s.chart.cursor_x == kCursorHome.x && s.chart.cursor_y == kCursorHome.y;
}

MatchRequest request_of(const State& s) {
    MatchRequest r;
    r.z0_ohm = s.net.z0_ohm;
    r.fo_mhz = s.net.fo_mhz;
    r.light_speed_m_per_us = s.net.light_speed_m_per_us;
    // The load is node 0, the start itself, so elements already in the network play no part in the
    // design.
    r.load_ohm = rf::gamma_to_ohm(s.net.node_gamma(0), s.net.z0_ohm);
    r.target_ohm =
        cursor_at_home(s)
            ? Complex{s.net.z0_ohm, 0.0}
            : rf::gamma_to_ohm(pixel_to_gamma(s.chart.cursor_x, s.chart.cursor_y), s.net.z0_ohm);
    return r;
}

// What a refused request says, or nothing when it can be designed.
bool say_refusal(State& s, MatchRefusal refusal) {
    const Texts& t = texts_of(s.language);
    switch (refusal) {
        case MatchRefusal::none:
            return false;
        case MatchRefusal::load_not_passive:
            show_notice(s, Notice::failed, t.load_not_passive, {t.load_not_passive_line});
            return true;
        case MatchRefusal::target_not_passive:
            show_notice(s, Notice::failed, t.target_outside, {t.target_outside_line});
            return true;
        case MatchRefusal::load_is_target:
            show_notice(s, Notice::failed, t.load_is_target, {t.load_is_target_line});
            return true;
        // Leaves the switch for the notice after it, which also catches a refusal that has no case
        // of its own.
        case MatchRefusal::bad_values:
            break;
    }
    show_notice(s, Notice::failed, t.bad_values, {t.bad_values_line});
    return true;
}

bool positive(double v) { return v > 0; }

// A Q0 typed, or none for lossless parts (Enter, or 0).
std::optional<double> ask_q0(State& s, std::string_view caption) {
    return ask_number(s, {.caption = caption,
                          .label = "Q0=",
                          .colour = kWhite,
                          .hint = texts_of(s.language).lossless_hint,
                          .clears_area = true,
                          .low = 0.0,
                          .high = kMostQ0,
                          .also_requires = positive,
                          .outside = OutsideRange::beep_and_ask_again,
                          .zero_cancels = true});
}

// The loaded Q typed; Enter takes the least one shown. A 0 typed is a Q of 0.
double ask_loaded_q(State& s, double least) {
    const std::string hint = "Enter: " + short_number(least);
    const std::optional<double> q = ask_number(s, {.caption = texts_of(s.language).loaded_q,
                                                   .label = "Q=",
                                                   .colour = kWhite,
                                                   .hint = hint,
                                                   .clears_area = true,
                                                   .low = 0.0,
                                                   .high = kMostLoadedQ,
                                                   .outside = OutsideRange::beep_and_ask_again,
                                                   .zero_cancels = true});
    if (q) return *q;
    // Enter and a typed 0 both come back without a number, because zero_cancels is set. Only the
    // text left in the field tells them apart, so it is read here before another prompt can change
    // it.
    return s.entry.field_text.empty() ? least : 0.0;
}

// Keeps the pixels under the prompts from its construction until restore is called. There is no
// destructor to put them back: the caller has to call restore after the last prompt. It refers to
// the State, which must outlive it.
class PromptRows {
  public:
    explicit PromptRows(State& s) : s_(s) {
        Painter::Guard guard(s.painter);
        // kPromptRows is in pixels of the full screen, so the block is read and written with that
        // viewport, whichever one was in use; otherwise it would come from one place and return to
        // another.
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

// Reads the loaded Q from the result and the two Q0 from the request, where an empty one means
// lossless parts. A row may read \"Q Pi/T 3 (least 2.1/2.5)  Q0 L lossless, C 200\"; what exceeds
// the row is cut.
std::string conditions_text(const MatchRequest& r, const MatchResult& result, char language) {
    const Texts& t = texts_of(language);
    auto q0 = [&](const std::optional<double>& v) {
        return v ? short_number(*v) : std::string(t.lossless);
    };
    return padded("Q Pi/T " + short_number(result.loaded_q) + " (" + std::string(t.least) + " " +
                      short_number(result.least_pi_q) + "/" + short_number(result.least_t_q) +
                      ")  Q0 L " + q0(r.inductor_q0) + ", C " + q0(r.capacitor_q0),
                  kDesignRowWidth);
}

std::string impedance_text(Complex z) {
    // The sign is written before the j and the size after it, so 50 ohm with -25 ohm of reactance
    // reads \"50-j25\" and not \"50+j-25\".
    return short_number(z.re) + (z.im < 0 ? "-j" : "+j") + short_number(std::abs(z.im));
}

std::string title_text(const MatchRequest& r) {
    const std::string title = "Zs=" + impedance_text(r.load_ohm) +
                              " ohm  Zt=" + impedance_text(r.target_ohm) +
                              " ohm  fo=" + short_number(r.fo_mhz) + " MHz";
    // Copied into a row of blanks (a resize of the sum sets off a false overflow warning).
    std::string row(kDesignRowWidth, ' ');
    title.copy(row.data(), std::min(title.size(), row.size()));
    return row;
}

std::string heading_text(char language) {
    const Texts& t = texts_of(language);
    // Built from the same widths and blanks as solution_row; a change to one has to be made in the
    // other or the headings leave their columns.
    return padded(std::string(t.heading_family), kFamilyWidth) +
           padded(std::string(t.heading_elements), kElementsWidth) + "  " +
           right_aligned("Q max", kQWidth) + " " + right_aligned("BW MHz", kBandWidth);
}

// All that draw_box needs: the request for the title, the result for the conditions, and the rows
// in the order shown. The index chosen in the box is an index into rows.
struct DesignList {
    MatchRequest request;
    MatchResult result;
    std::vector<DesignRow> rows;
};

DesignList make_list(const MatchRequest& r, char language) {
    DesignList list{r, synthesis::design_matches(r), {}};
    const Texts& t = texts_of(language);
    std::vector<Listed> listed;
    for (const Solution& solution : list.result.solutions)
        listed.push_back({solution, synthesis::largest_node_q(solution.elements, r),
                          synthesis::swr2_bandwidth_mhz(solution.elements, r)});
    // Families come in the order of their enumerators, the widest band first within each. A
    // missing bandwidth counts as -1 and so goes last; equal ones keep the order in which they
    // were designed.
    std::stable_sort(listed.begin(), listed.end(), [](const Listed& a, const Listed& b) {
        if (a.solution.family != b.solution.family) return a.solution.family < b.solution.family;
        return a.band_mhz.value_or(-1.0) > b.band_mhz.value_or(-1.0);
    });
    // Every family named here gets at least one row, its solutions or one note saying why there
    // are none. The list is therefore never empty, which choose relies on when it clamps to count
    // - 1 and indexes the chosen row.
    for (const Family f : {Family::l, Family::pi, Family::t, Family::stub, Family::double_stub}) {
        bool any = false;
        for (const Listed& l : listed) {
            if (l.solution.family != f) continue;
            list.rows.push_back({l.solution, solution_row(l), detail_text(l.solution, r)});
            any = true;
        }
        if (any) continue;
        // The flags of the result give the particular reason; without one of them the note says
        // that nothing lands with these Q0. The text for a Q too low ends in an open bracket,
        // closed here after the least Q.
        if (f == Family::pi && list.result.pi_below_least)
            list.rows.push_back(note_row(
                f, std::string(t.below_least) + short_number(list.result.least_pi_q) + ")"));
        else if (f == Family::t && list.result.t_below_least)
            list.rows.push_back(note_row(
                f, std::string(t.below_least) + short_number(list.result.least_t_q) + ")"));
        else if (f == Family::double_stub && list.result.double_stub_forbidden)
            list.rows.push_back(note_row(f, t.forbidden));
        else
            list.rows.push_back(note_row(f, t.none_lands));
    }
    return list;
}

// The box and its list, chosen row `chosen` highlighted, the list from row `top`.
void draw_box(State& s, const DesignList& list, int top, int chosen) {
    Painter& p = s.painter;
    draw_chart_box(s);
    p.print_at(kTitleRow, kTextColumn, title_text(list.request), kWhite);
    p.print_at(kHeadingRow, kTextColumn, heading_text(s.language), kYellow);
    for (int i = 0; i < kListRows; ++i) {
        const int index = top + i;
        const int row = kFirstListRow + i;
        if (index >= std::ssize(list.rows)) {
            // Rows past the end of the list are printed as blanks, so nothing stays from a longer
            // list.
            p.print_at(row, kTextColumn, std::string(kDesignRowWidth, ' '));
            continue;
        }
        std::string text = list.rows[static_cast<std::size_t>(index)].text;
        // Takes the place of the blank that solution_row and note_row leave in front of the
        // family.
        if (index == chosen) text[0] = '\x10';
        p.print_at(row, kTextColumn, text, index == chosen ? kYellow : kLightGrey);
    }
    const std::string detail = chosen < std::ssize(list.rows)
                                   ? list.rows[static_cast<std::size_t>(chosen)].detail
                                   : std::string(kDesignRowWidth, ' ');
    p.print_at(kDetailRow, kTextColumn, detail, kYellow);
    p.print_at(kConditionsRow, kTextColumn, conditions_text(list.request, list.result, s.language),
               kWhite);
    p.print_at(kKeysRow, kTextColumn,
               padded(std::string(texts_of(s.language).keys), kDesignRowWidth), kWhite);
}

DesignState::Network snapshot(const State& s) { return design_snapshot(s); }

// The elements in the working network, drawn as a network file's load draws them.
void take_elements(State& s, const std::array<Element, kElementSlots>& elements, int count) {
    // Replaces the elements and their count only; fo, Z0 and the start stay. The exclusion marks
    // belong to slots, not to elements, so they are cleared with their count, or they would hold
    // back unrelated new elements. The redraw comes last, when all of this is in place.
    s.net.elements = elements;
    s.net.element_count = count;
    s.analysis.autotune.excluded.fill(false);
    s.analysis.autotune.excluded_count = 0;
    redraw_network_as_loaded(s);
}

void apply_solution(State& s, const Solution& solution) {
    // Taken before the elements change, as it is what undo_design goes back to; the snapshot for
    // made has to wait until they have changed.
    const DesignState::Network before = snapshot(s);
    std::array<Element, kElementSlots> elements{};
    const int count =
        static_cast<int>(std::min<std::size_t>(solution.elements.size(), kMaxElements));
    // Solution element 0 goes to slot 1, and slot 0 and the slots after the last element keep
    // their default value. A solution longer than kMaxElements would be cut to that number.
    for (int i = 0; i < count; ++i)
        elements[static_cast<std::size_t>(i + 1)] = solution.elements[static_cast<std::size_t>(i)];
    take_elements(s, elements, count);
    s.design.replaced = before;
    s.design.made = snapshot(s);
    s.design.undo_available = true;
}

bool is_yes(const std::string& answer) { return answer == "y" || answer == "Y"; }

// The list until Esc, or until Enter takes a solution (the one taken).
std::optional<Solution> choose(State& s, const DesignList& list) {
    const int count = static_cast<int>(list.rows.size());
    int chosen = 0;
    int top = 0;
    for (;;) {
        // Scrolls by the least that keeps the chosen row in view. With top at 0, moving to row 12
        // makes the lower bound 12 - 12 + 1 = 1, so rows 1 to 12 show; moving above top pulls top
        // down to the chosen row.
        top = std::clamp(top, std::max(0, chosen - kListRows + 1), chosen);
        draw_box(s, list, top, chosen);
        const std::string key = wait_for_key(s);
        if (is_key(key, keys::kEsc)) return std::nullopt;
        if (is_key(key, keys::kEnter)) {
            const std::optional<Solution>& solution =
                list.rows[static_cast<std::size_t>(chosen)].solution;
            if (!solution) {
                s.platform.beep();
                continue;
            }
            // Asks only when there are elements to lose. Any answer but y or Y goes back to the
            // list with the same row chosen, and the box is drawn again.
            if (s.net.element_count > 0 && !is_yes(confirm_prompt(s))) continue;
            return solution;
        }
        if (key == extended_key(scan::kUp)) chosen -= 1;
        if (key == extended_key(scan::kDown)) chosen += 1;
        if (key == extended_key(scan::kPgUp)) chosen -= kListRows;
        if (key == extended_key(scan::kPgDn)) chosen += kListRows;
        if (key == extended_key(scan::kHome)) chosen = 0;
        if (key == extended_key(scan::kEnd)) chosen = count - 1;
        // The keys may overshoot and are held to the list here: PgUp from row 3 gives -9 and then
        // row 0. It also keeps chosen valid for the next pass, which indexes the rows with it.
        chosen = std::clamp(chosen, 0, count - 1);
    }
}

}  // namespace

// The record that undo_design compares with the present state. Besides the elements it holds the
// start, fo and Z0, so a change to one of these after a design also counts as a change.
DesignState::Network design_snapshot(const State& s) {
    return {s.net.elements,   s.net.element_count, s.net.node_gamma(0), s.net.start_set(),
            s.net.start_mode, s.net.fo_mhz,        s.net.z0_ohm};
}

// The rows of the box without the box: nothing is drawn and no State is needed.
std::vector<DesignRow> design_rows(const MatchRequest& r, char language) {
    return make_list(r, language).rows;
}

double default_loaded_q(const MatchRequest& r) {
    // Works on a copy without Q0 or Q, so the default depends on load, target and fo and not on
    // the Q0 just typed, and the caller's request is left as it was.
    MatchRequest lossless = r;
    lossless.inductor_q0.reset();
    lossless.capacitor_q0.reset();
    lossless.loaded_q.reset();
    const MatchResult least = synthesis::design_matches(lossless);
    // The larger of the two least values, since the Q typed serves both the Pi and the T networks.
    const double larger = std::max(least.least_pi_q, least.least_t_q);
    // Ends this far apart have no Pi or T network of a Q that can be typed.
    if (!(larger < kMostLoadedQ)) return kMostLoadedQ;
    // A least Q of 0 has no logarithm to round with, so the search starts from 0.1 instead.
    double q = larger > 0 ? round_up_3(larger) : 0.1;
    // At its least the Q leaves one network an L network: three digits up until both exist.
    for (int step = 0; step < 10; ++step) {
        // Each try designs the whole set again with the new Q. From a least of 2.345 it tries
        // 2.35, 2.36 and so on, and ends at the first Q that gives both families, or after ten
        // tries.
        lossless.loaded_q = q;
        const MatchResult result = synthesis::design_matches(lossless);
        if (has_family(result, Family::pi) && has_family(result, Family::t)) break;
        q = next_up_3(q);
    }
    return q;
}

void design_command(State& s) {
    if (!s.net.start_set()) {
        const Texts& t = texts_of(s.language);
        show_notice(s, Notice::failed, t.no_start, {t.no_start_line});
        return;
    }
    MatchRequest r = request_of(s);
    // Refused before the first prompt, so nobody types values for a match that cannot be designed.
    if (say_refusal(s, synthesis::check_request(r))) return;

    // Has to come before the first prompt, which draws over the rows it keeps.
    PromptRows prompt_rows(s);
    const Texts& t = texts_of(s.language);
    r.inductor_q0 = ask_q0(s, t.inductor_q0);
    r.capacitor_q0 = ask_q0(s, t.capacitor_q0);
    // The default is worked out before the question appears, as the prompt shows it in its hint.
    r.loaded_q = ask_loaded_q(s, default_loaded_q(r));
    prompt_rows.restore();

    const DesignList list = make_list(r, s.language);
    save_chart_area(s);
    const std::optional<Solution> taken = choose(s, list);
    // The chart goes back before the solution is applied: apply_solution redraws the network, and
    // a later restore would put the old picture over it.
    restore_chart_area(s);
    s.painter.use_chart_viewport();
    if (taken) apply_solution(s, *taken);
}

void undo_design(State& s) {
    DesignState& d = s.design;
    // Any difference from what the design made, such as an edited element or a new fo, ends the
    // undo for good: the flag is cleared, so changing the network back by hand does not revive it.
    if (!d.undo_available || snapshot(s) != d.made) {
        d.undo_available = false;
        s.platform.beep();
        return;
    }
    // One design can be undone once; the flag is set again only by the next apply_solution.
    d.undo_available = false;
    // Elements and count are enough to go back, because the comparison above has just found the
    // start, fo and Z0 unchanged. The exclusion marks are not part of the record and come back
    // cleared.
    take_elements(s, d.replaced.elements, d.replaced.element_count);
}

}  // namespace kalvero
