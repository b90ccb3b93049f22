#pragma once

#include <array>
#include <string>

#include "platform/graphics/painter.h"
#include "rf/touchstone.h"

namespace kalvero {

struct EntryState {
    int field_row = 1;
    int field_column = 1;
    int field_end_column = 79;
    std::string field_text;
    double field_value = 0.0;

    Block message_area_image;
    bool message_area_restore_enabled = false;
    Block element_parameter_box;
};

// How the start impedance was given, and the values as typed and as shown.
struct StartState {
    char start_kind = 0;  // 'C', 'I' or 'A'
    char start_unit = 0;  // 'X', 'C', 'L' after 'I'; 'B', 'C', 'L' after 'A'
    double start_entry_1 = 0.0;
    double start_entry_2 = 0.0;
    double start_shown_1 = 0.0;
    double start_shown_2 = 0.0;
    double start_magnitude = 0.0;
    double start_phase_deg = 0.0;
    double start_shown_mag = 0.0;
    double start_shown_phase = 0.0;

    // The Touchstone file a measured start follows: its name as typed, the port taken (2 only
    // of a two-port) and its points.
    std::string start_file;
    rf::MeasuredLoad start_load;
    int start_port = 1;
    bool range_notice_shown = false;  // row 24 says fo lies outside the file's frequencies
};

}  // namespace kalvero
