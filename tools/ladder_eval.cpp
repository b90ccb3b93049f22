// Evaluates ladders with the program's engine, for comparisons with other tools.
//
// Input (stdin), one statement per line, '#' starts a comment:
//   z0_ohm OHM                       reference impedance (default 50)
//   light M_PER_US               light speed (default 299.792)
//   start RE IM                  reflection coefficient of node 0 (default 0 0)
//   element TYPE CONN VALUE [AUX [VF [LOSS]]]   up to 8; CONN '_' stands for a blank
//   lossy Q0 F0 LAW              the last element's quality factor, at F0 MHz, by LAW
//                                (constant-q, constant-r, skin, constant-esr)
//   fo MHZ [MHZ ...]             evaluates the ladder so far at each frequency
//   power MHZ [MHZ ...]          the ladder's efficiency at each frequency ("-" for none)
// Output: one line "fo re im" (fo) or "fo efficiency" (power) per frequency, 17 significant
// digits.
// With --sweep the frequencies of each fo statement go through the sweep path (each element
// prepared once, the frequencies several at a time) instead of one ladder evaluation each.
#include <array>
#include <cstdio>
#include <iostream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "rf/power.h"
#include "rf/rf.h"
#include "rf/sweep.h"

namespace {

int fail(int line, const std::string& message) {
    std::cerr << "ladder_eval: line " << line << ": " << message << "\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace kalvero;
    const bool sweep = argc == 2 && std::string_view(argv[1]) == "--sweep";
    if (argc > 2 || (argc == 2 && !sweep)) {
        std::cerr << "usage: ladder_eval [--sweep] < LADDER\n";
        return 2;
    }
    std::array<Element, kElementSlots> ladder{};
    int count = 0;
    rf::Conditions c{50.0, 1.0, kDefaultLightSpeed};
    Complex start{};
    std::string text;
    int line_number = 0;
    while (std::getline(std::cin, text)) {
        ++line_number;
        if (const auto hash = text.find('#'); hash != std::string::npos) text.erase(hash);
        std::istringstream in(text);
        std::string word;
        if (!(in >> word)) continue;
        if (word == "z0") {
            if (!(in >> c.z0_ohm)) return fail(line_number, "z0 needs a number");
        } else if (word == "light") {
            if (!(in >> c.light_speed_m_per_us)) return fail(line_number, "light needs a number");
        } else if (word == "start") {
            if (!(in >> start.re >> start.im)) return fail(line_number, "start needs two numbers");
        } else if (word == "element") {
            if (count >= kMaxElements) return fail(line_number, "more than 8 elements");
            std::string type, conn;
            Element e;
            if (!(in >> type >> conn >> e.value) || type.size() != 1 || conn.size() != 1)
                return fail(line_number, "element needs TYPE CONN VALUE");
            e.type = static_cast<ElementType>(type[0]);
            e.conn = static_cast<Connection>(conn[0] == '_' ? ' ' : conn[0]);
            in >> e.x_or_zline >> e.velocity_factor >> e.loss_db_per_m;
            ladder[static_cast<std::size_t>(++count)] = e;
        } else if (word == "lossy") {
            std::string law;
            if (count == 0) return fail(line_number, "lossy needs an element before it");
            Element& e = ladder[static_cast<std::size_t>(count)];
            if (!(in >> e.q0 >> e.q0_f0_mhz >> law) || !loss_law_named(law))
                return fail(line_number, "lossy needs Q0 F0 LAW");
            e.loss_law = *loss_law_named(law);
        } else if (word == "power") {
            bool any = false;
            for (double f = 0.0; in >> f;) {
                any = true;
                c.fo_mhz = f;
                const std::optional<double> e =
                    rf::network_power(ladder, count, start, c).efficiency;
                if (e)
                    std::printf("%.17g %.17g\n", f, *e);
                else
                    std::printf("%.17g -\n", f);
            }
            if (!any) return fail(line_number, "power needs at least one number");
        } else if (word == "fo") {
            std::vector<double> fo;
            for (double f = 0.0; in >> f;) fo.push_back(f);
            const bool any = !fo.empty();
            std::vector<Complex> g(fo.size());
            if (sweep) {
                rf::sweep_end_gamma(
                    rf::prepare_sweep(ladder, count, start, c.z0_ohm, c.light_speed_m_per_us), fo,
                    g);
            } else {
                for (std::size_t j = 0; j < fo.size(); ++j) {
                    c.fo_mhz = fo[j];
                    g[j] = rf::ladder_end_gamma(ladder, count, start, c);
                }
            }
            for (std::size_t j = 0; j < fo.size(); ++j)
                std::printf("%.17g %.17g %.17g\n", fo[j], g[j].re, g[j].im);
            if (!any) return fail(line_number, "fo needs at least one number");
        } else {
            return fail(line_number, "unknown statement '" + word + "'");
        }
    }
    return 0;
}
