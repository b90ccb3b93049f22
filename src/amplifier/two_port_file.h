#pragma once

#include <string>
#include <variant>

#include "entry/measured_start.h"
#include "rf/two_port.h"

namespace kalvero {

// The two-port file at `path` read whole (bounded, a regular file only) and parsed; the same
// faults as a measured start's file.
[[nodiscard]] std::variant<rf::TwoPortData, MeasuredFileFault> read_two_port_file(
    const std::string& path);

}  // namespace kalvero
