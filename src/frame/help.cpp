#include "frame/help.h"

#include <array>
#include <string_view>

#include "entry/message_area.h"
#include "state.h"

namespace kalvero {
namespace {

// One line of a key summary: its row, and the column and text in each language.
struct LegendLine {
    int row;
    int english_column;
    std::string_view english;
    int italian_column;
    std::string_view italian;
};

constexpr int kTitleRow = 2;
constexpr int kTitleColumn = 16;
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
constexpr LegendLine kCalculatorLegend[] = {
    {3, 18, "COMPLEX NUMBERS CALCULATOR", 16, "CALCOLATRICE A NUMERI COMPLESSI"},
    {5, 12, "$    -> quit the calculator", 12, "$    -> abbandona la calcolatrice"},
    {6, 12, "E    -> result = EXP(first term)", 12, "E    -> risultato = EXP(primo termine)"},
    {7, 12, "L    -> result = LN (first term)", 12, "L    -> risultato = LN(primo termine)"},
    {8, 10, "enter  -> enable the selected field", 10, "enter  -> attiva il campo selezionato"},
    {18, 12, "N    -> copy the result to the first term", 12,
     "N    -> copia il risultato al primo termine"},
    {19, 12, "D    -> copy the result to the second term", 12,
     "D    -> copia il risultato al secondo termine"},
    {20, 12, ">    -> change mode at the first term", 12,
     ">    -> cambia modo per il primo termine"},
    {21, 12, "<    -> change mode at the second term", 12,
     "<    -> cambia modo per il secondo termine"},
    {22, 12, "\\    -> select the field vertically", 12, "\\    -> seleziona campo verticale"},
    {23, 11, "tab   -> select the field orizontally", 11, "tab   -> seleziona campo orizzontale"},
    {24, 10, "space  -> select the field sequentially", 10,
     "spazio -> seleziona campo a rotazione"},
};

// The three bands of the chart area that chart_area_image holds, screen pixels.
constexpr int kChartAreaRight = 470;
constexpr std::array<std::array<int, 2>, 3> kChartAreaBands{{{0, 116}, {117, 232}, {233, 348}}};

template <std::size_t N>
void print_legend(State& s, const LegendLine (&lines)[N]) {
    const bool english = s.language == 'E';
    for (const LegendLine& line : lines) {
        if (english)
            s.painter.print_at(line.row, line.english_column, line.english);
        else
            s.painter.print_at(line.row, line.italian_column, line.italian);
    }
}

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
    s.painter.print_at(24, 15, s.texts().txt_exit_prompt);
    wait_for_key(s);
    restore_chart_area(s);
    s.painter.use_chart_viewport();
}

void show_calculator_legend(State& s) { print_legend(s, kCalculatorLegend); }

// Both work in screen pixels whatever viewport the caller left active.
void save_chart_area(State& s) {
    Painter::Guard guard(s.painter);
    s.painter.use_full_screen();
    for (std::size_t band = 0; band < kChartAreaBands.size(); ++band) {
        const auto [top, bottom] = kChartAreaBands[band];
        s.frame.chart_area_image[band] = s.painter.get_block({0, top, kChartAreaRight, bottom});
    }
}

void restore_chart_area(State& s) {
    Painter::Guard guard(s.painter);
    s.painter.use_full_screen();
    for (std::size_t band = 0; band < kChartAreaBands.size(); ++band)
        s.painter.put_block(s.frame.chart_area_image[band], {0, kChartAreaBands[band][0]});
}

}  // namespace kalvero
