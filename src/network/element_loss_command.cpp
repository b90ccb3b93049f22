#include "network/element_loss_command.h"

#include <cmath>
#include <optional>
#include <string_view>

#include "entry/element_list.h"
#include "entry/message_area.h"
#include "network/recompute.h"
#include "platform/api/keys.h"
#include "rf/element.h"
#include "state.h"

namespace kalvero {
namespace {

// The texts of the command in one language; each fits the message area's 19 cells.
struct LossTexts {
    std::string_view q0_caption;
    std::string_view f0_caption;
    std::string_view inductor_laws[2];   // caption row, field row
    std::string_view capacitor_laws[2];  // caption row, field row
    std::string_view not_lumped[2];      // the notice for no L or C under the marker
};

constexpr LossTexts kEnglish{
    .q0_caption = "Q0, Enter: lossless",
    .f0_caption = "f0 MHz, Enter: fo",
    .inductor_laws = {"Law: Q const Q", "R const R  S skin"},
    .capacitor_laws = {"Law: Q const Q", "E const ESR"},
    .not_lumped = {"No L or C at *", "choose it with F6"},
};
constexpr LossTexts kItalian{
    .q0_caption = "Q0, Invio: ideale",
    .f0_caption = "f0 MHz, Invio: fo",
    .inductor_laws = {"Legge: Q Q cost.", "R R cost.  S pelle"},
    .capacitor_laws = {"Legge: Q Q cost.", "E ESR costante"},
    .not_lumped = {"Nessuna L o C al *", "sceglierla con F6"},
};

const LossTexts& texts_of(const State& s) { return s.language == 'E' ? kEnglish : kItalian; }

bool positive_and_finite(double v) { return v > 0 && std::isfinite(v); }

// A number above 0; nullopt for 0 or an empty field. Anything else beeps and asks again.
std::optional<double> ask_positive(State& s, std::string_view caption, std::string_view label) {
    return ask_number(s, {.caption = caption,
                          .label = label,
                          .clears_area = true,
                          .also_requires = positive_and_finite,
                          .outside = OutsideRange::beep_and_ask_again,
                          .zero_cancels = true});
}

// The law's key for this element type, upper or lower case: Q for constant Q (Enter too), R
// and S for an inductor's constant R and skin effect, E for a capacitor's constant ESR.
std::optional<LossLaw> law_of_key(const std::string& key, ElementType type) {
    if (is_key(key, keys::kEnter)) return LossLaw::constant_q;
    if (key.size() != 1) return std::nullopt;
    LossLaw law = LossLaw::lossless;
    switch (key[0]) {
        case 'Q':
        case 'q':
            law = LossLaw::constant_q;
            break;
        case 'R':
        case 'r':
            law = LossLaw::constant_r;
            break;
        case 'S':
        case 's':
            law = LossLaw::skin;
            break;
        case 'E':
        case 'e':
            law = LossLaw::constant_esr;
            break;
        default:
            return std::nullopt;
    }
    if (!law_fits(law, type)) return std::nullopt;
    return law;
}

// The law chosen by its key; nullopt for Esc. A key that names no law of the type beeps.
std::optional<LossLaw> ask_law(State& s, ElementType type) {
    const LossTexts& t = texts_of(s);
    const auto& lines = type == ElementType::l ? t.inductor_laws : t.capacitor_laws;
    clear_message_area(s);
    s.painter.print_at(kMessageCaptionRow, kMessageColumn, lines[0]);
    s.painter.print_at(kMessageFieldRow, kMessageColumn, lines[1]);
    for (;;) {
        const std::string key = wait_for_key(s);
        if (is_key(key, keys::kEsc)) return std::nullopt;
        if (const std::optional<LossLaw> law = law_of_key(key, type)) return law;
        s.platform.beep();
    }
}

// The element with the loss typed for it, or nullopt when the law was not given (Esc).
std::optional<Element> ask_loss(State& s, Element e) {
    const LossTexts& t = texts_of(s);
    const std::optional<double> q0 = ask_positive(s, t.q0_caption, "Q0=");
    if (!q0) {
        e.q0 = 0.0;
        e.q0_f0_mhz = 0.0;
        e.loss_law = LossLaw::lossless;
        return e;
    }
    const double f0 = ask_positive(s, t.f0_caption, "f0=").value_or(s.net.fo_mhz);
    const std::optional<LossLaw> law = ask_law(s, e.type);
    if (!law) return std::nullopt;
    e.q0 = *q0;
    e.q0_f0_mhz = f0;
    e.loss_law = *law;
    return e;
}

}  // namespace

void enter_element_loss(State& s) {
    NetworkState& net = s.net;
    // The chart is brought up to date first: a tuning key's pending range may start below
    // the element this command redraws from.
    run_deferred_recompute(s);
    const int k = net.readout_row;
    const bool on_element = k >= 1 && k <= net.element_count && k <= kMaxElements;
    const ElementType type = on_element ? net.element(k).type : ElementType::none;
    if (type != ElementType::l && type != ElementType::c) {
        const LossTexts& t = texts_of(s);
        show_notice(s, Notice::failed, t.not_lumped[0], {t.not_lumped[1]});
        return;
    }

    save_message_area(s);
    const std::optional<Element> changed = ask_loss(s, net.element(k));
    restore_message_area(s);
    if (!changed) return;

    // The selected node is about to move: the read-outs go back to the cursor.
    return_readouts_to_cursor(s);
    net.element(k) = *changed;
    show_element_line(s, k, ElementField::value);
    recompute_from_element(s, k);
}

}  // namespace kalvero
