#include "analysis/power_page.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "chart/chart_area.h"
#include "common/numbers.h"
#include "common/printed.h"
#include "entry/message_area.h"
#include "rf/power.h"
#include "state.h"

namespace kalvero {
namespace {

constexpr int kTitleRow = 2, kTitleColumn = 16;
constexpr int kHeadingRow = 3, kHeadingColumn = 8;
constexpr int kEfficiencyRow = 5;
constexpr int kPartsHeadingRow = 7;
constexpr int kFirstElementRow = 8;  // one row for each element, 1 to 8
constexpr int kMismatchRow = 17, kGainRow = 18;
constexpr int kLabelColumn = 4, kElementLabelColumn = 6, kValueColumn = 36;
constexpr int kLastChartColumn = 58;  // the last text column inside the saved chart area

struct PowerTexts {
    std::string_view heading;  // followed by fo
    std::string_view efficiency;
    std::string_view parts;
    std::string_view element;  // followed by the element's number and letter
    std::string_view mismatch;
    std::string_view gain;
    std::string_view no_power;  // no power enters the network
};

constexpr PowerTexts kEnglish{
    .heading = "power the network loses at fo = ",
    .efficiency = "efficiency",
    .parts = "part of the input power dissipated in",
    .element = "element ",
    .mismatch = "mismatch loss at the input",
    .gain = "transducer gain",
    .no_power = "no power enters",
};
constexpr PowerTexts kItalian{
    .heading = "potenza persa dalla rete a fo = ",
    .efficiency = "efficienza",
    .parts = "parte della potenza d'ingresso persa in",
    .element = "elemento ",
    .mismatch = "perdita per disadattamento",
    .gain = "guadagno di trasduttore",
    .no_power = "non entra potenza",
};

// A figure shown to four places, without the sign of a rounding remainder ("-0.0000").
std::string fraction_text(double v) {
    if (std::fabs(v) < 0.00005) v = 0.0;
    return printed("%7.4f", v);
}

// A level in dB to three places, `format` taking the number; an infinite one as the sign and
// the infinity glyph.
std::string db_text(double db, const char* format = "%7.3f dB") {
    if (std::isnan(db)) return "   nan dB";
    if (std::isinf(db)) return db > 0 ? "      \xEC dB" : "     -\xEC dB";
    if (std::fabs(db) < 0.0005) db = 0.0;
    return printed(format, db);
}

// The text at (row, column), cut at the chart area's last column.
void print_clipped(State& s, int row, int column, std::string_view text) {
    const auto room = static_cast<std::size_t>(std::max(kLastChartColumn - column + 1, 0));
    s.painter.print_at(row, column, text.substr(0, room));
}

}  // namespace

void show_power_page(State& s) {
    const NetworkState& net = s.net;
    const PowerTexts& t = s.language == 'E' ? kEnglish : kItalian;
    const rf::Conditions at{net.z0_ohm, net.fo_mhz, net.light_speed_m_per_us};
    const std::span<const Element> elements(net.elements);
    const rf::NetworkPower power =
        rf::network_power(elements, net.element_count, net.node_gamma(0), at);

    Painter::Guard guard(s.painter);
    s.painter.set_colour(kWhite);
    s.painter.print_at(kTitleRow, kTitleColumn, "KALVERO");
    print_clipped(s, kHeadingRow, kHeadingColumn,
                  std::string(t.heading) + shortest_text(net.fo_mhz) + " MHz");
    s.painter.set_colour(kLightGrey);

    print_clipped(s, kEfficiencyRow, kLabelColumn, t.efficiency);
    if (power.efficiency) {
        const double e = *power.efficiency;
        std::string text = fraction_text(e);
        if (e > 0) text += "  " + db_text(-10.0 * std::log10(e), "(%.3f dB)");
        print_clipped(s, kEfficiencyRow, kValueColumn, text);
    } else {
        print_clipped(s, kEfficiencyRow, kValueColumn, t.no_power);
    }

    const int count = std::min(net.element_count, kMaxElements);
    if (count >= 1) print_clipped(s, kPartsHeadingRow, kLabelColumn, t.parts);
    for (int k = 1; k <= count; ++k) {
        const int row = kFirstElementRow + k - 1;
        print_clipped(
            s, row, kElementLabelColumn,
            std::string(t.element) + std::to_string(k) + "  " + code(net.element(k).type));
        print_clipped(s, row, kValueColumn,
                      fraction_text(power.element_loss[static_cast<std::size_t>(k)]));
    }

    print_clipped(s, kMismatchRow, kLabelColumn, t.mismatch);
    print_clipped(s, kMismatchRow, kValueColumn, db_text(power.mismatch_loss_db));
    print_clipped(s, kGainRow, kLabelColumn, t.gain);
    // Power that enters and none that reaches the load: a gain of minus infinity.
    const double gain = power.transducer_gain_db.value_or(-std::numeric_limits<double>::infinity());
    print_clipped(s, kGainRow, kValueColumn,
                  power.efficiency ? db_text(gain) : std::string(t.no_power));
}

void power_page_command(State& s) {
    if (!s.net.start_set()) {
        s.platform.beep();
        return;
    }
    show_page_until_key(s, show_power_page);
}

}  // namespace kalvero
