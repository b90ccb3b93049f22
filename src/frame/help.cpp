#include "frame/help.h"

#include <array>
#include <string_view>

#include "chart/chart_area.h"
#include "entry/message_area.h"
#include "state.h"

namespace kalvero {
namespace {

constexpr int kTitleRow = 2;
constexpr int kTitleColumn = 16;
constexpr int kExitPromptRow = 24, kExitPromptColumn = 15;
constexpr std::string_view kTitle = "KALVERO";
// The key lines use colour index 7, which the help screen turns bright white.
constexpr std::uint8_t kKeyLineIndex = kLightGrey;
constexpr int kKeyLineColour = 31;

constexpr LegendLine kHelpLines[] = {
    {5, 6, "arrow keys   ->  cursor movements", 2,
     "tasti del cursore->  movimentazione del cursore "},
    {6, 2, "<F1><F2><F3><F4>  ->  diagrams switches", 2,
     "<F1><F2><F3><F4>  ->  attivazione diagrammi"},
    {7, 8, "<F5>      ->  selection of fo", 8, "<F5>      ->  impostazione di fo"},
    {8, 8, "<F6>      ->  selection of the element *", 8,
     "<F6>      ->  lettura parametri all'elemento *"},
    {9, 8, "<F7>      ->  change tuning step ", 8,
     "<F7>      ->  cambia il passo della regolazione"},
    {10, 8, "<F8>      ->  add or edit an element", 8,
     "<F8>      ->  aggiunta o edit di un elemento"},
    {11, 8, "<F9>      ->  set the start impedance at cursor", 8,
     "<F9>      ->  imposta l'imp. da adattare al curs."},
    {12, 5, "<F10>/<^>    ->  MonteCarlo simulation / erase", 5,
     "<F10>/<^>    ->  simulazione MonteCarlo / cancella"},
    {13, 6, "<P>/<O>     ->  display modes selection", 6,
     "<P>/<O>     ->  selezione modi del display"},
    {14, 8, "<T>       ->  'center and ''radius of a circle", 8,
     "<T>       ->  'centro e ''raggio di un cerchio"},
    {15, 6, "<t>/<I>     ->  delete last circle / set Z-start", 6,
     "<t>/<I>     ->  cancella cerchio / imposta Zstart"},
    {16, 6, "<W>/<=>     ->  screen hardcopy / schematic", 4,
     "<W>/<=>/<#>   ->  stampa del video / schema / autoreg"},
    {17, 4, "<Y>/<$>/<#>   ->  mark a point / calculator /autotuning", 6,
     "<Y>/<$>     ->  marca il punto / calcolatrice"},
    {18, 6, "<!>/<^>     ->  frequency sweep (also keys + -)", 6,
     "<!>/<^>     ->  sweep in frequenza (o tasti + -)"},
    {19, 6, "<U>/</>     ->  element * parameters / no autotune *", 6,
     "<U>/</>     ->  mostra param. elemento / no autoreg *"},
    {20, 6, "<ctrl-P>    ->  set number of points per arc", 6,
     "<ctrl-P>    ->  numero di punti per arco"},
    {21, 5, "<ctrl-S/R>   ->  save and load net", 5,
     "<ctrl-S/R>   ->  salva e carica la rete dal disco"},
    {22, 3, "Key/shift-Key  ->  tuning of the parameters", 3,
     "Key/shift-Key  ->  regolazione parametri degli elementi"},
    {23, 14, "press <q> to quit or <r> to restart", 10,
     "premere  q  per finire o  r  per nuovi dati"},
};

}  // namespace

void show_help_screen(State& s) {
    s.painter.set_colour(kWhite);
    s.painter.print_at(kTitleRow, kTitleColumn, kTitle);
    s.screen.set_palette_entry(kKeyLineIndex, kKeyLineColour);
    Painter::Guard guard(s.painter);
    s.painter.set_colour(kKeyLineIndex);
    print_legend(s, kHelpLines);
}

void help_command(State& s) {
    save_chart_area(s);
    show_help_screen(s);
    s.painter.print_at(kExitPromptRow, kExitPromptColumn, s.texts().txt_exit_prompt);
    wait_for_key(s);
    restore_chart_area(s);
    s.painter.use_chart_viewport();
}

}  // namespace kalvero
