#pragma once

namespace kalvero {

// Every read-out quantity of one reflection coefficient, before any display nudge.
// Ohm, siemens, microhenry, picofarad, degrees, dB.
struct ReadoutValues {
    double r = 0.0;          // R
    double x = 0.0;          // X
    double g = 0.0;          // G
    double b = 0.0;          // B
    double q = 0.0;          // Q = |B / G|
    double gamma_mag = 0.0;  // |r|
    double swr = 0.0;
    double phi_deg = 0.0;
    double rp = 0.0;
    double xp = 0.0;
    double z_mag = 0.0;  // |Z|
    double omega = 0.0;  // 2 pi fo, 1e6 per second
    double lp = 0.0;
    double ls = 0.0;
    double cp = 0.0;
    double cs = 0.0;
    double g_shown = 0.0;
    double b_shown = 0.0;
    double return_loss_db = 0.0;
};

}  // namespace kalvero
