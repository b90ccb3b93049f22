#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace kalvero {

inline constexpr int kMaxElements = 8;
inline constexpr int kElementSlots = 11;  // slots 0..10, elements in 1..element_count
inline constexpr int kMaxPointsPerArc = 100;

// Physical constants of the program, with the decimal values it has always used.
inline constexpr double kPi = 3.1415927;
inline constexpr double kTwoPi = 2.0 * kPi;
inline constexpr double kDegreesPerRadian = 57.29578;
inline constexpr double kDbPerNeper = 20.0 * 0.4342944819;  // return loss
inline constexpr double kLineDbPerNeper = 8.68589;          // line attenuation
inline constexpr double kDefaultLightSpeed = 299.792;       // metre per microsecond

// The element letter, held as its character code. A code that no enumerator names (a
// network file may hold any) is kept as it was read; such an element applies no routine.
enum class ElementType : char {
    none = 0,  // an empty slot
    z = 'Z',   // R + jX
    l = 'L',
    c = 'C',
    line = 'T',  // a line or a stub
    transformer = 'M',
};

// The connection, held as its character code likewise. A line whose code names no stub
// runs in cascade.
enum class Connection : char {
    none = 0,  // an empty slot
    series = 'S',
    parallel = 'P',
    cascade = '0',
    open_series_stub = '1',
    shorted_series_stub = '2',
    open_parallel_stub = '3',
    shorted_parallel_stub = '4',
    blank = ' ',  // a transformer's
};

[[nodiscard]] constexpr char code(ElementType t) { return static_cast<char>(t); }
[[nodiscard]] constexpr char code(Connection c) { return static_cast<char>(c); }

// The letters the element editor offers; a network file may still bring any other code.
[[nodiscard]] constexpr bool is_named(ElementType t) {
    switch (t) {
        case ElementType::z:
        case ElementType::l:
        case ElementType::c:
        case ElementType::line:
        case ElementType::transformer:
            return true;
        case ElementType::none:
            return false;
    }
    return false;
}

// How a real inductor's or capacitor's loss goes with frequency. An element that names none
// of these (and every element of a file that says nothing) is lossless.
enum class LossLaw : char {
    lossless = 0,
    constant_q = 'q',    // L or C: R = X / Q0 at every frequency
    constant_r = 'r',    // L: the R at f0 at every frequency
    skin = 's',          // L: the R at f0 times the square root of f / f0
    constant_esr = 'e',  // C: the ESR at f0 at every frequency
};

// One element slot. `value` and `x_or_zline` are the file's and the editor's two numbers; what
// they mean, and their unit, depends on the type: the accessors below name each one.
struct Element {
    ElementType type = ElementType::none;
    double value = 0.0;  // see the accessors
    Connection conn = Connection::none;
    std::array<double, 3> reserved{};  // carried along, never read
    double x_or_zline = 0.0;           // see the accessors
    double velocity_factor = 0.0;      // T
    double loss_db_per_m = 0.0;        // T
    // L, C: the quality factor Q0 at f0 and its law; a Q0 that is not above 0 is lossless.
    double q0 = 0.0;
    double q0_f0_mhz = 0.0;
    LossLaw loss_law = LossLaw::lossless;
    friend bool operator==(const Element&, const Element&) = default;

    [[nodiscard]] constexpr double resistance_ohm() const { return value; }           // Z
    [[nodiscard]] constexpr double reactance_ohm() const { return x_or_zline; }       // Z
    [[nodiscard]] constexpr double inductance_uh() const { return value; }            // L
    [[nodiscard]] constexpr double capacitance_pf() const { return value; }           // C
    [[nodiscard]] constexpr double length_m() const { return value; }                 // T
    [[nodiscard]] constexpr double line_impedance_ohm() const { return x_or_zline; }  // T
    [[nodiscard]] constexpr double turns_ratio() const { return value; }              // M
};

// The law's name in network files and the state dump ("" for lossless).
[[nodiscard]] constexpr const char* loss_law_name(LossLaw law) {
    switch (law) {
        case LossLaw::constant_q:
            return "constant-q";
        case LossLaw::constant_r:
            return "constant-r";
        case LossLaw::skin:
            return "skin";
        case LossLaw::constant_esr:
            return "constant-esr";
        case LossLaw::lossless:
            return "";
    }
    return "";
}

// The law of that name; none for a name no law has.
[[nodiscard]] constexpr std::optional<LossLaw> loss_law_named(std::string_view name) {
    for (const LossLaw law :
         {LossLaw::constant_q, LossLaw::constant_r, LossLaw::skin, LossLaw::constant_esr})
        if (name == loss_law_name(law)) return law;
    return std::nullopt;
}

// The law applies to this element type: constant Q to both, constant R and skin effect to
// an inductor, constant ESR to a capacitor.
[[nodiscard]] constexpr bool law_fits(LossLaw law, ElementType t) {
    switch (law) {
        case LossLaw::constant_q:
            return t == ElementType::l || t == ElementType::c;
        case LossLaw::constant_r:
        case LossLaw::skin:
            return t == ElementType::l;
        case LossLaw::constant_esr:
            return t == ElementType::c;
        case LossLaw::lossless:
            return false;
    }
    return false;
}

// The element carries a loss that the ladder computes: an L or C with a law that fits it, a
// positive Q0 and, for the laws that need one, a positive reference frequency.
[[nodiscard]] constexpr bool is_lossy(const Element& e) {
    if (!law_fits(e.loss_law, e.type) || !(e.q0 > 0)) return false;
    return e.loss_law == LossLaw::constant_q || e.q0_f0_mhz > 0;
}

// The two values of an element that the tuning keys scale and the element table shows.
enum class ElementField { value, x_or_zline };

[[nodiscard]] constexpr double& field(Element& e, ElementField f) {
    return f == ElementField::value ? e.value : e.x_or_zline;
}
[[nodiscard]] constexpr double field(const Element& e, ElementField f) {
    return f == ElementField::value ? e.value : e.x_or_zline;
}

}  // namespace kalvero
