#pragma once

// The engine on a network file, without a window: what `kalvero eval` and `kalvero sweep`
// print.
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "app/command_line.h"
#include "common/complex.h"
#include "entry/entry_state.h"
#include "network/network_state.h"
#include "rf/sweep_points.h"

namespace kalvero {

struct Config;

// A network as a load of its file leaves it: the elements, Z0, fo and the start, with the
// speed of light of the configuration.
struct FileNetwork {
    NetworkState net;
    StartState start;
    // Said on the side when the start cannot follow its Touchstone file as a load would: the
    // file is missing or refused, and the fixed start saved with the network is used.
    std::string notice;
    // The Touchstone file the start follows, as the network file names it; empty for a start
    // that follows none.
    std::string measured_path;
};

// The network file at `path`; on failure one line that names the file and says what is
// wrong with it (cannot be read, not a network file, no usable Z0, no start impedance).
[[nodiscard]] std::variant<FileNetwork, std::string> read_file_network(const std::string& path,
                                                                       const Config& config);

// Node 0 to the network end at `fo_mhz`, node 0 computed at that frequency when the start
// follows fo.
[[nodiscard]] std::vector<Complex> file_network_nodes(const FileNetwork& n, double fo_mhz);

// One read-out of the network end as the panel names it, its value and unit ("-" for none).
struct EvalReadout {
    std::string_view name;
    double value = 0.0;
    std::string_view unit;
};

// The read-outs of `gamma` in the panel's order, with the panel's values and signs, but the
// value itself where the panel shows a stand-in: inf for R and |z| of an open circuit, G of a
// short, Cs at X = 0, Q at G = 0 and SWR at |r| = 1; -inf for dB at |r| = 0; for the
// parallel reactance, 0 at a short (Cp inf, Lp 0) and infinite without susceptance (Cp 0,
// Lp inf).
[[nodiscard]] std::vector<EvalReadout> eval_readouts(Complex gamma, double z0_ohm, double fo_mhz);

// `kalvero eval`: fo, Z0, the speed of light, the nodes from 0 (the start) to the network
// end, the read-outs of the end (eval_readouts) and where the power goes at fo
// (rf::network_power), every number in the fewest digits that read back to it. As text,
// every line is a name and its values one blank apart:
//   fo_mhz F | z0_ohm Z | light_speed_m_per_us C
//   node N TYPE CONN VALUE X_OR_ZLINE VELOCITY_FACTOR LOSS_DB_PER_M GAMMA_RE GAMMA_IM R_OHM X_OHM
//        [Q0 F0_MHZ LAW]   (a lossy L or C only)
//   readout NAME VALUE UNIT
//   efficiency E | mismatch_loss_db M | transducer_gain_db G | element_loss N FRACTION
// (node 0 has "start" and "-" for the element's fields; an infinity is "inf" or "-inf";
// the efficiency, the gain and the element losses are "-" where no power enters). As JSON,
// one object: fo_mhz, z0_ohm, light_speed_m_per_us, nodes (each with node, gamma and z_ohm
// as [re, im], and from node 1 its element, with q0, q0_f0_mhz and loss_law when lossy),
// readouts by name, efficiency, mismatch_loss_db, transducer_gain_db and element_loss (one
// fraction per element from element 1); an infinity is the string "inf" or "-inf", a value
// that is "-" in the text null. Empty, with `error` set, when the file's fo cannot be used.
[[nodiscard]] std::string eval_report(const FileNetwork& n, EvalFormat format, std::string& error);

// When the start follows a Touchstone file and [low_mhz, high_mhz] leaves its frequencies,
// one line saying so (the nearest point is held there); otherwise empty.
[[nodiscard]] std::string measured_range_notice(const FileNetwork& n, double low_mhz,
                                                double high_mhz);

// `kalvero sweep`: Γ of the network input at every frequency of the range, in sweep order.
[[nodiscard]] std::vector<rf::SweepPoint> sweep_file_network(const FileNetwork& n,
                                                             const SweepRange& range);

}  // namespace kalvero
