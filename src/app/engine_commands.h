#pragma once

// The engine on a network file, without a window: what `kalvero eval` and `kalvero sweep`
// print.
#include <string>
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
};

// The network file at `path`; on failure one line that names the file and says what is
// wrong with it (cannot be read, not a network file, no usable Z0, no start impedance).
[[nodiscard]] std::variant<FileNetwork, std::string> read_file_network(const std::string& path,
                                                                       const Config& config);

// Node 0 to the network end at `fo_mhz`, node 0 computed at that frequency when the start
// follows fo.
[[nodiscard]] std::vector<Complex> file_network_nodes(const FileNetwork& n, double fo_mhz);

// `kalvero eval`: fo, Z0, the node table and every read-out quantity of the network end, one
// value per field with 17 significant digits. Empty, with `error` set, when the file's fo
// cannot be used.
[[nodiscard]] std::string eval_report(const FileNetwork& n, std::string& error);

// `kalvero sweep`: Γ of the network input at every frequency of the range, in sweep order.
[[nodiscard]] std::vector<rf::SweepPoint> sweep_file_network(const FileNetwork& n,
                                                             const SweepRange& range);

}  // namespace kalvero
