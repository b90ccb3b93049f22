/*
 * Holds the program's message texts in two languages and hands out the table for a language
 * letter. Each builder fills a fresh TextTable field by field, and text_table builds both on its
 * first call and from then on returns a reference to one of them. The spaces inside the strings
 * are part of the layout, so a changed text should keep its length.
 */
#include "settings/text_table.h"

namespace kalvero {
namespace {

// Both builders set the same fields. The letters offered as keys agree between them as well: G and
// P head "G) big or P) small" here and "G)rande o P)iccola" in the Italian table, so a translation
// changes the words around a key and not the key.
TextTable english() {
    TextTable t;
    t.txt_please_wait = "                       please wait               ";
    t.txt_press_key = "                  press a key to continue  ";
    t.txt_table_header = "Type Val Conn Key Sel";
    t.txt_status_line = "q=quit r=new ?=help";
    t.txt_swr_label = "SWR= ";
    t.txt_value_caption = "Value (ohm-uH-pF-m-N)";
    t.txt_reactance_caption = "reactance X (ohm)";
    t.txt_line_impedance_caption = "Line impedance (ohm)";
    t.txt_speed_factor_caption = "    Speed factor   ";
    t.txt_attenuation_caption = "Attenuation  (dB/m)";
    t.txt_start_kind_prompt = "A)mm. I)mp. C).o.r.";
    t.txt_reflection_caption = "Coefficient of ref";
    t.txt_sweep_start_caption = "start freq. (MHz)";
    t.txt_sweep_stop_caption = "stop  freq. (MHz)";
    t.txt_sweep_step_caption = "freq. step  (MHz)";
    t.txt_printer_prompt = "E)pson / H)p laser";
    t.txt_size_prompt = "G) big or P) small";
    t.txt_exit_prompt = "     press a key to exit";
    t.txt_error_banner = "        *******        E R R O R       *******        ";
    t.txt_tolerance_z = "  Tolerance of Z   ";
    t.txt_tolerance_c = "  Tolerance of C   ";
    t.txt_tolerance_l = "  Tolerance of L   ";
    t.txt_tolerance_t_length = "  Tol. lenght of T ";
    t.txt_tolerance_t_impedance = "Tol. impedance of T";
    t.txt_tolerance_n = "  Tolerance of N   ";
    t.txt_esc_prompt = "press <ESC> to quit";
    t.txt_buffer_full = "    Buffer full    ";
    t.txt_load_caption = "Load net from disk ";
    t.txt_save_caption = "Save net on def-disk";
    t.txt_ppa_caption = "  Points per arc   ";
    t.txt_file_not_found = "  File not found   ";
    t.txt_save_failed = "  Cannot save net  ";
    t.txt_confirm_prompt = "Press <Y> to confirm";
    t.txt_autotune_caption = "    Autotuning     ";
    t.txt_series_caption = "Series 12, 24 or 96";
    return t;
}

TextTable italian() {
    TextTable t;
    t.txt_please_wait = "                     prego attendere             ";
    t.txt_press_key = "            premere un tasto per continuare";
    t.txt_table_header = "Tipo Val Conn Key Sel";
    t.txt_status_line = "q=quit r=new ?=help";
    t.txt_swr_label = "ROS= ";
    t.txt_value_caption = "Valore(ohm-uH-pF-m-N)";
    t.txt_reactance_caption = "reattanza X (ohm)";
    t.txt_line_impedance_caption = "Imp. di linea (ohm)";
    // One byte for the accented letter keeps this text at 19 bytes, the length of the English "
    // Speed factor   "; the two bytes of UTF-8 would make it 20. The escape has to end the
    // literal, because a hex digit right after it would be read as part of the escape.
    t.txt_speed_factor_caption = "Fattore di velocit\x85";  // code-page-437 "à"
    t.txt_attenuation_caption = "Fat. perdita (dB/m)";
    t.txt_start_kind_prompt = "A)mm. I)mp. C).d.r.";
    t.txt_reflection_caption = "Coeff. di rifless.";
    t.txt_sweep_start_caption = "f iniziale in MHz";
    t.txt_sweep_stop_caption = "f  finale  in MHz";
    t.txt_sweep_step_caption = "incremento in MHz";
    t.txt_printer_prompt = "E)pson o H)p laser";
    t.txt_size_prompt = "G)rande o P)iccola";
    t.txt_exit_prompt = "premere un tasto per uscire ";
    t.txt_error_banner = "        *******       E R R O R E       *******        ";
    t.txt_tolerance_z = "  Tolleranza su Z  ";
    t.txt_tolerance_c = "  Tolleranza su C  ";
    t.txt_tolerance_l = "  Tolleranza su L  ";
    t.txt_tolerance_t_length = "  Toll.lunghezza T ";
    t.txt_tolerance_t_impedance = "  Toll.impedenza T ";
    t.txt_tolerance_n = "  Tolleranza su N  ";
    t.txt_esc_prompt = " <ESC> per uscire  ";
    t.txt_buffer_full = "   Buffer pieno    ";
    t.txt_load_caption = "Leggi rete da disco";
    t.txt_save_caption = "Salva rete su disco";
    t.txt_ppa_caption = "Impostazione di Ppa";
    t.txt_file_not_found = " File non trovato  ";
    t.txt_save_failed = "Salvataggio fallito";
    t.txt_confirm_prompt = "<Y> per confermare ";
    t.txt_autotune_caption = "  Autoregolazione  ";
    t.txt_series_caption = "Serie 12, 24 o 96  ";
    return t;
}

}  // namespace

// The test is for a capital 'E' alone, so 'e' and the 0 that State::language starts with both give
// the Italian table.
const TextTable& text_table(char language) {
    // Function-local statics are built once, on the first call, and live until the program ends,
    // so a caller may keep a pointer to the result, as State::text can.
    static const TextTable en = english();
    static const TextTable it = italian();
    return language == 'E' ? en : it;
}

}  // namespace kalvero
