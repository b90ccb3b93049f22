/*
 * Declares the set of message texts that both languages fill, and the lookup that picks one set by
 * a language letter. Callers read the fields through a const reference, so the texts stay as they
 * were built.
 */
#pragma once

#include <string>

namespace kalvero {

// The language-dependent message texts, code-page-437 bytes, padded as printed.
struct TextTable {
    // Every field starts as an empty string. A text added here has to be set in both english() and
    // italian(): one left out still compiles and simply comes out empty in that language.
    std::string txt_please_wait;
    std::string txt_press_key;
    std::string txt_table_header;
    std::string txt_status_line;
    std::string txt_swr_label;
    std::string txt_value_caption;
    std::string txt_reactance_caption;
    std::string txt_line_impedance_caption;
    std::string txt_speed_factor_caption;
    std::string txt_attenuation_caption;
    std::string txt_start_kind_prompt;
    std::string txt_reflection_caption;
    std::string txt_sweep_start_caption;
    std::string txt_sweep_stop_caption;
    std::string txt_sweep_step_caption;
    std::string txt_printer_prompt;
    std::string txt_size_prompt;
    std::string txt_exit_prompt;
    std::string txt_error_banner;
    std::string txt_tolerance_z;
    std::string txt_tolerance_c;
    std::string txt_tolerance_l;
    std::string txt_tolerance_t_length;
    std::string txt_tolerance_t_impedance;
    std::string txt_tolerance_n;
    std::string txt_esc_prompt;
    std::string txt_buffer_full;
    std::string txt_load_caption;
    std::string txt_save_caption;
    std::string txt_ppa_caption;
    std::string txt_file_not_found;
    std::string txt_save_failed;
    std::string txt_confirm_prompt;
    std::string txt_autotune_caption;
    std::string txt_series_caption;
};

// 'E' English, anything else Italian ('I').
[[nodiscard]] const TextTable& text_table(char language);

}  // namespace kalvero
