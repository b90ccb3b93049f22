/*
 * Draws two text pages over the chart: the help screen of the main keys, and a second page for the
 * keys it leaves out. Each page is a set of constant lines in English and Italian plus a function
 * that prints them. The two command functions only hand their drawing function to
 * show_page_until_key, so neither drawing function waits for a key itself. The second page's
 * tables are measured at compile time, while the help screen's columns have to be counted by hand.
 */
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
constexpr std::string_view kTitle = "KALVERO";
// The key lines use colour index 7, which the help screen turns bright white.
constexpr std::uint8_t kKeyLineIndex = kLightGrey;
constexpr int kKeyLineColour = 31;

// An entry holds the row, then column and text for English, then column and text for Italian. The
// columns differ so that the arrows line up: from row 7 to row 22 they stand at column 18, as 8 +
// 10 for <F5> and 5 + 13 for <F10>/<^>. The autotuning key <#> is on row 17 in English but on row
// 16 in Italian, so a change to one language may belong on another row in the other.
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

// The page of the keys the help screen does not list: a title, then one line per key from
// row 5 down, in its order here. A key is added by adding its line.
struct KeyPageLine {
    // Passed through the platform's key_name before printing; the compile-time check measures the
    // spelling given here.
    std::string_view key;
    std::string_view english;
    std::string_view italian;
};

constexpr KeyPageLine kKeyPageLines[] = {
    {"<ctrl-K>", "this page of the added keys", "questa pagina dei tasti aggiunti"},
    {"<ctrl-T>", "start impedance from a Touchstone file",
     "imp. da adattare da un file Touchstone"},
    {"<ctrl-G>", "band plot of the last sweep", "grafico di banda dell'ultimo sweep"},
    {"<ctrl-W>", "last sweep to CSV and Touchstone files", "ultimo sweep in file CSV e Touchstone"},
    {"<ctrl-E>", "values to the E12, E24 or E96 series", "arrotonda ai valori E12, E24 o E96"},
    {"<ctrl-D>", "matching networks for the start", "reti di adattamento dell'imp. start"},
    {"<ctrl-U>", "back to the network a design replaced",
     "torna alla rete sostituita dal progetto"},
    {"<ctrl-B>", "least worst SWR over a band", "SWR peggiore minimo su una banda"},
    {"<ctrl-Q>", "Q0 of the L or C at the marker *", "Q0 della L o C all'elemento *"},
    {"<ctrl-L>", "power the network loses at fo", "potenza persa dalla rete a fo"},
    {"<ctrl-A>", "amplifier two-port: circles, matches", "doppio bipolo: cerchi, adattamenti"},
    {"<F12>", "picture of the screen (window only)", "immagine dello schermo (solo finestra)"},
};

// Row and column repeat kTitleRow and kTitleColumn as plain numbers, so moving the title on both
// pages means changing both places.
constexpr LegendLine kKeyPageTitle[] = {
    {2, 16, kTitle, 16, kTitle},
    {3, 8, "keys beyond the help screen <?>", 8, "tasti oltre la schermata di aiuto <?>"},
};

constexpr int kKeyPageFirstRow = 5;
constexpr int kKeyPageLastRow = 22;  // row 24 holds the exit prompt
// A key may have up to 11 characters: 4 + 11 = 15 still passes the check and leaves column 15
// blank before the arrow.
constexpr int kKeyColumn = 4;
constexpr int kArrowColumn = 16;
// A text may have up to 39 characters. The Italian <ctrl-U> line uses them all and ends at 20 + 39
// - 1 = 58, the last column allowed.
constexpr int kTextColumn = 20;
constexpr int kLastChartColumn = 58;  // the last text column inside the saved chart area

// Measures both languages, so a line that fits in one still stops the build when its translation
// is too long. The 12 keys end on row 5 + 12 - 1 = 16, which leaves room for six more before row
// 22 is passed.
constexpr bool key_page_fits() {
    if (kKeyPageFirstRow + std::ssize(kKeyPageLines) - 1 > kKeyPageLastRow) return false;
    for (const KeyPageLine& line : kKeyPageLines) {
        if (kKeyColumn + std::ssize(line.key) > kArrowColumn - 1) return false;
        for (const std::string_view text : {line.english, line.italian})
            if (kTextColumn + std::ssize(text) - 1 > kLastChartColumn) return false;
    }
    for (const LegendLine& line : kKeyPageTitle)
        if (line.english_column + std::ssize(line.english) - 1 > kLastChartColumn ||
            line.italian_column + std::ssize(line.italian) - 1 > kLastChartColumn)
            return false;
    return true;
}
static_assert(key_page_fits(), "every line of the key page stays inside the chart area");

}  // namespace

// White is set before the guard is taken, so white is the painter's colour at that moment, not the
// caller's. The palette entry is changed for the screen as a whole and is not set back in this
// function.
void show_help_screen(State& s) {
    s.painter.set_colour(kWhite);
    s.painter.print_at(kTitleRow, kTitleColumn, kTitle);
    s.screen.set_palette_entry(kKeyLineIndex, kKeyLineColour);
    Painter::Guard guard(s.painter);
    s.painter.set_colour(kKeyLineIndex);
    print_legend(s, kHelpLines);
}

void help_command(State& s) { show_page_until_key(s, show_help_screen); }

// Prints the titles through print_legend, because their columns are their own, and the key lines
// in a loop, because those share three fixed columns. It draws in the same colour index as the
// help screen's key lines but leaves the palette entry alone, so their shade is whatever that
// entry holds at the time.
void show_key_page(State& s) {
    Painter::Guard guard(s.painter);
    s.painter.set_colour(kWhite);
    print_legend(s, kKeyPageTitle);
    s.painter.set_colour(kLightGrey);
    // Any code other than 'E' gives Italian; settle_language stores only 'E' or 'I'.
    const bool english = s.language == 'E';
    int row = kKeyPageFirstRow;
    for (const KeyPageLine& line : kKeyPageLines) {
        s.painter.print_at(row, kKeyColumn, s.platform.key_name(line.key));
        s.painter.print_at(row, kArrowColumn, "->");
        s.painter.print_at(row, kTextColumn, english ? line.english : line.italian);
        ++row;
    }
}

void key_page_command(State& s) { show_page_until_key(s, show_key_page); }

}  // namespace kalvero
