#pragma once

#include <string>
#include <variant>

#include "rf/touchstone.h"

namespace kalvero {

struct State;
struct NetworkState;
struct StartState;

// Ctrl-T: a Touchstone file, named in a text field, becomes the start impedance and is
// followed at fo from then on: a one-port, or port 1 or 2 of a two-port (asked after the
// name), the other port terminated in its reference.
void enter_measured_start(State& s);

// Why a Touchstone file could not be taken.
struct MeasuredFileFault {
    enum class Kind { not_found, too_large, refused } kind = Kind::not_found;
    rf::TouchstoneError error;  // the line and the reason, when refused
};

// The file at `path` read and parsed (of a two-port, `port`); nothing in the program changes.
[[nodiscard]] std::variant<rf::MeasuredLoad, MeasuredFileFault> read_measured_file(
    const std::string& path, int port = 1);

// `load` (read from `path`) becomes the start: start_mode measured. Node 0 and the network
// follow at the next recompute_measured_start (or refresh after a change of fo).
void take_measured_start(State& s, const std::string& path, rf::MeasuredLoad load, int port = 1);
void take_measured_start(NetworkState& net, StartState& start, const std::string& path,
                         rf::MeasuredLoad load, int port = 1);

// Node 0 at the current fo from the measured load (start_mode measured), with the notice on
// row 24 when fo lies outside the file's frequencies.
void recompute_measured_start(State& s);

// Row 24 again, after something printed over it, while it says that fo lies outside.
void show_range_notice_again(State& s);

// The message-area lines of a measured start (its file and frequency range), and of a file
// that could not be taken (why, and where).
void show_measured_caption(State& s);
void show_measured_fault(State& s, const MeasuredFileFault& fault);
// Row 24 after a network load whose Touchstone file could not be taken again.
void show_measured_file_lost(State& s, const MeasuredFileFault& fault);

}  // namespace kalvero
