#pragma once

#include <array>
#include <string>
#include <string_view>

#include "rf/element.h"

namespace kalvero {

// The settings of kvz.cfg, in the order of the file, with their defaults.
struct Config {
    double light_speed_m_per_us = kDefaultLightSpeed;
    double default_points_per_arc = 20.0;
    std::string network_directory;
    std::string language;
    int run_repeat_code = 32;
    int exit_repeat_code = 32;
    std::array<int, 4> layer_colours{1, 2, 4, 56};  // palette entries 1, 2, 4, 8
};

// Reads kvz.cfg text (already loaded from the file) over the defaults in `config` and
// applies the limits. A missing file is simply not parsed: the defaults stay.
void parse_configuration(std::string_view text, Config& config);
// Applies the limits alone (also used when there is no file).
void apply_configuration_limits(Config& config);
// kvz.cfg of the current directory over the defaults in `config`; the limits alone when there
// is no such file.
void read_configuration_file(Config& config);

}  // namespace kalvero
