#pragma once

#include <string>

#include "files/network_file.h"

namespace kalvero {

struct State;

// ctrl-S and ctrl-R: the working state to and from a numbered network file.
void save_network(State& s);
void load_network(State& s);

// The load once the file is read and its signature checked: the working state reset as for a
// new network, the empty screen rebuilt, the file's values taken, the network drawn and its
// values shown. The input field's end column is `field_end_column` again before fo may be
// asked for. A start that followed a Touchstone file (line 128, relative to the directory of
// `network_path`) follows it again when the file can still be taken; without `network_path`
// it stays the fixed start the 127 lines hold.
void load_working_state(State& s, const NetworkFileLines& lines, int field_end_column,
                        const std::string& network_path = {});

// The working network drawn anew, as a load leaves it: the empty chart screen rebuilt, layer Z,
// the start marker, the cursor at home, Z0, fo, the element table, the start's caption, the
// loci and the read-outs; Z0, fo, the start and the elements stay as they are.
void redraw_network_as_loaded(State& s);

}  // namespace kalvero
