#pragma once

#include <optional>
#include <vector>

#include "common/complex.h"

// An amplifier's two-port at one frequency: its S matrix and noise parameters, their
// conversions, stability, gains, the conjugate match and the circles of the chart.
namespace kalvero::rf {

struct SMatrix {
    Complex s11{}, s12{}, s21{}, s22{};
    friend bool operator==(const SMatrix&, const SMatrix&) = default;
};

// The kind of a two-port's matrix in a file.
enum class TwoPortParameter { s, z, y, h, g };

// A two-port's matrix normalised to the reference (Z and the impedances of H and G divided by
// it, Y and their admittances multiplied), as S at that reference (Pozar, Table 4.2).
[[nodiscard]] SMatrix to_s(TwoPortParameter kind, Complex p11, Complex p12, Complex p21,
                           Complex p22);

// S at the real references r1_ohm (port 1) and r2_ohm (port 2) renormalised to to_ohm at both
// ports: S' = K (S - P) (I - P S)^-1 K^-1, P_i = (to - r_i) / (to + r_i),
// K_i = (r_i + to) / (2 sqrt(r_i to)) (Kurokawa's power waves).
[[nodiscard]] SMatrix renormalise(const SMatrix& s, double r1_ohm, double r2_ohm, double to_ohm);

// Noise parameters: the least noise figure (dB), the source reflection that gives it and the
// equivalent noise resistance (ohm).
struct NoiseParameters {
    double fmin_db = 0.0;
    Complex gamma_opt{};
    double rn_ohm = 0.0;
    friend bool operator==(const NoiseParameters&, const NoiseParameters&) = default;
};

struct TwoPortPoint {
    double freq_mhz = 0.0;
    SMatrix s;
    friend bool operator==(const TwoPortPoint&, const TwoPortPoint&) = default;
};

struct NoisePoint {
    double freq_mhz = 0.0;
    NoiseParameters noise;
    friend bool operator==(const NoisePoint&, const NoisePoint&) = default;
};

// A two-port file: S (and Γopt) at one reference resistance, frequencies strictly rising; the
// noise points (none when the file has no noise data) have their own frequencies.
struct TwoPortData {
    double reference_ohm = 50.0;
    std::vector<TwoPortPoint> points;
    std::vector<NoisePoint> noise;
};

// Where a frequency lies against a file's points.
enum class FrequencyRange { inside, below, above };

struct TwoPortAt {
    SMatrix s;
    FrequencyRange range = FrequencyRange::inside;
    std::optional<NoiseParameters> noise;  // none without noise data
    FrequencyRange noise_range = FrequencyRange::inside;
};

// The two-port at fo_mhz, renormalised to z0_ohm: each S element (and Fmin in dB, Γopt, Rn)
// interpolated linearly between the neighbouring points, the nearest point outside the
// file's range. `data` must hold at least one point.
[[nodiscard]] TwoPortAt two_port_at(const TwoPortData& data, double fo_mhz, double z0_ohm);

struct Stability {
    Complex delta{};             // S11 S22 - S12 S21
    double k = 0.0;              // Rollett: (1 - |S11|^2 - |S22|^2 + |Δ|^2) / (2 |S12 S21|)
    double mu = 0.0;             // load side: (1 - |S11|^2) / (|S22 - Δ S11*| + |S12 S21|)
    double mu_prime = 0.0;       // source side: (1 - |S22|^2) / (|S11 - Δ S22*| + |S12 S21|)
    bool unconditional = false;  // K > 1 and |Δ| < 1
};
[[nodiscard]] Stability stability(const SMatrix& s);

// The maximum available gain |S21/S12| (K - sqrt(K^2 - 1)) when unconditionally stable, else
// the maximum stable gain |S21/S12| (Pozar 12.3); a power ratio, infinite when S12 = 0.
struct MaximumGain {
    double gain = 0.0;
    bool available = false;  // MAG; false: MSG
};
[[nodiscard]] MaximumGain maximum_gain(const SMatrix& s);

// The simultaneous conjugate match: Γ_MS = (B1 - sqrt(B1^2 - 4|C1|^2)) / (2 C1),
// B1 = 1 + |S11|^2 - |S22|^2 - |Δ|^2, C1 = S11 - Δ S22* (Γ_ML alike with the ports swapped),
// and the transducer gain it gives (Pozar 12.3). None unless unconditionally stable.
struct ConjugateMatch {
    Complex gamma_ms{};
    Complex gamma_ml{};
    double gt_max = 0.0;  // power ratio
};
[[nodiscard]] std::optional<ConjugateMatch> conjugate_match(const SMatrix& s);

struct Circle {
    Complex centre{};
    double radius = 0.0;
    friend bool operator==(const Circle&, const Circle&) = default;
};

// A stability circle: the reflections at which the other port's reflection has magnitude 1.
struct StabilityCircle {
    Circle circle;
    bool unstable_inside = false;  // else the unstable side is outside
};
// In the ΓL plane: centre (S22 - Δ S11*)* / (|S22|^2 - |Δ|^2), radius
// |S12 S21 / (|S22|^2 - |Δ|^2)|; none when |S22| = |Δ| (a straight line).
[[nodiscard]] std::optional<StabilityCircle> load_stability_circle(const SMatrix& s);
// In the ΓS plane, the same with the ports swapped.
[[nodiscard]] std::optional<StabilityCircle> source_stability_circle(const SMatrix& s);

// The ΓS giving an available gain (power ratio): g = G / |S21|^2, centre
// g C1* / (1 + g (|S11|^2 - |Δ|^2)), radius sqrt(1 - 2K|S12 S21| g + |S12 S21|^2 g^2) /
// |1 + g (|S11|^2 - |Δ|^2)| (Pozar 12.3); none when no source gives that gain.
[[nodiscard]] std::optional<Circle> available_gain_circle(const SMatrix& s, double gain);

// The ΓS giving a noise figure (dB): N = (F - Fmin) |1 + Γopt|^2 / (4 Rn / Z0), centre
// Γopt / (N + 1), radius sqrt(N (N + 1 - |Γopt|^2)) / (N + 1) (Pozar 12.4); none below Fmin.
[[nodiscard]] std::optional<Circle> noise_figure_circle(const NoiseParameters& n, double nf_db,
                                                        double z0_ohm);

// The point of a circle nearest the chart centre Γ = 0: c (1 - r / |c|), and Γ = r when c = 0.
[[nodiscard]] Complex nearest_to_centre(const Circle& c);

// Γin = S11 + S12 S21 ΓL / (1 - S22 ΓL).
[[nodiscard]] Complex input_reflection(const SMatrix& s, Complex gamma_l);
// Γout = S22 + S12 S21 ΓS / (1 - S11 ΓS).
[[nodiscard]] Complex output_reflection(const SMatrix& s, Complex gamma_s);
// GA = |S21|^2 (1 - |ΓS|^2) / (|1 - S11 ΓS|^2 (1 - |Γout|^2)), a power ratio.
[[nodiscard]] double available_gain(const SMatrix& s, Complex gamma_s);
// GP = |S21|^2 (1 - |ΓL|^2) / ((1 - |Γin|^2) |1 - S22 ΓL|^2), a power ratio.
[[nodiscard]] double power_gain(const SMatrix& s, Complex gamma_l);
// F = Fmin + 4 (Rn / Z0) |ΓS - Γopt|^2 / ((1 - |ΓS|^2) |1 + Γopt|^2), in dB (Pozar 12.4).
[[nodiscard]] double noise_figure_db(const NoiseParameters& n, Complex gamma_s, double z0_ohm);

// Everything a two-port shows at one frequency, without the circles the user asks for.
struct AmplifierFigures {
    TwoPortAt at;
    Stability stability;
    MaximumGain maximum;
    std::optional<ConjugateMatch> match;  // none: potentially unstable
    std::optional<StabilityCircle> load_circle;
    std::optional<StabilityCircle> source_circle;
};
[[nodiscard]] AmplifierFigures amplifier_figures(const TwoPortData& data, double fo_mhz,
                                                 double z0_ohm);

// 10 log10 of a power ratio, and back.
[[nodiscard]] double power_db(double ratio);
[[nodiscard]] double power_ratio(double db);

}  // namespace kalvero::rf
