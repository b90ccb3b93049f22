/*
 * Runs a key loop that edits two complex terms, applies one operation to them and redraws two
 * result rows, rectangular above and polar below. Terms, operation, last result and selected field
 * live in State::calc, so the terms and the operation show again at the next opening. A change of
 * a term, its form or the operation ends in calc_compute, which hands the terms to
 * apply_calc_operation and shows either the result or the error banner. Opening saves the chart
 * area before drawing over it and closing puts it back, so the two must stay paired.
 */
#include "calculator/calculator.h"

#include <array>
#include <optional>
#include <string>

#include "calculator/complex_arithmetic.h"
#include "chart/chart_area.h"
#include "common/numbers.h"
#include "entry/message_area.h"
#include "output/hardcopy.h"
#include "platform/api/keys.h"
#include "state.h"

namespace kalvero {
namespace {

// Rows 3 to 8 and 18 to 24 leave rows 9 to 17 free for the calculator's box, which is drawn before
// these lines.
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

constexpr std::uint8_t kBoxColour = kYellow;
constexpr std::uint8_t kMarkerColour = kLightRed;
constexpr std::uint8_t kErased = kBlack;
// One pixel larger than kBox on each side. It has to stay inside x 0..470 and y 0..348, the area
// save_chart_area keeps, or closing would leave remains on the screen.
constexpr Rect kClearedRect{7, 117, 463, 232};
constexpr Rect kBox{8, 118, 462, 231};
// With text rows 14 pixels high, y 175 falls in row 13 and y 202 in row 15, the rows of the equals
// signs, which are printed after these lines are drawn.
constexpr std::array<int, 2> kSeparatorRows{175, 202};
constexpr int kSeparatorLeft = 9, kSeparatorRight = 461;

constexpr int kFirstTermRow = 10;
constexpr int kOperationRow = 11;
constexpr int kSecondTermRow = 12;
constexpr int kRectangularResultRow = 14;
constexpr int kPolarResultRow = 16;
constexpr std::array<int, 2> kEqualsRows{13, 15};
constexpr int kPartAColumn = 3;
constexpr int kPartBColumn = 33;
constexpr int kFormLetterColumn = 57;
constexpr int kOperationColumn = 28;
constexpr int kEqualsColumn = 29;
constexpr int kMagnitudeLetterColumn = 29;
constexpr int kRowWidth = 54;  // columns 3 to 56, up to the form letter

// One operand field: where Enter edits it and where its marker line lies.
struct OperandField {
    int row;
    int column;
    int end_column;  // the first column the typed text may not fill
    Point marker_from;
    Point marker_to;
};

// The order carries meaning: bit 0 of the index picks part_a or part_b, bit 1 the first or the
// second term. term_of_field, edit_selected_field and the Tab and backslash keys all depend on it.
constexpr std::array<OperandField, 4> kFields{{
    {kFirstTermRow, 4, 22, {18, 142}, {202, 142}},
    {kFirstTermRow, 34, 52, {258, 142}, {442, 142}},
    {kSecondTermRow, 4, 22, {18, 170}, {202, 170}},
    {kSecondTermRow, 34, 52, {258, 170}, {442, 170}},
}};

ComplexTerm& term_of_field(CalculatorState& c, int field) {
    return field < 2 ? c.first_term : c.second_term;
}

// The letter tells how both numbers of the row are read: "f" as magnitude and phase, "i" as real
// and imaginary part.
void show_form_letter(State& s, int row, const ComplexTerm& term) {
    s.painter.print_at(row, kFormLetterColumn, term.polar ? "f" : "i");
}

void show_term(State& s, int row, const ComplexTerm& term) {
    Painter& p = s.painter;
    // The blanks wipe the digits of a longer earlier number. They run across both parts, so they
    // must be printed before either number.
    p.print_at(row, kPartAColumn, std::string(kRowWidth, ' '));
    p.print_at(row, kPartAColumn, plain_number_text(term.part_a));
    p.print_at(row, kPartBColumn, plain_number_text(term.part_b));
    show_form_letter(s, row, term);
}

void draw_marker(State& s, int field, std::uint8_t colour) {
    const OperandField& f = kFields[static_cast<std::size_t>(field)];
    s.painter.line(f.marker_from, f.marker_to, colour);
}

void select_field(State& s, int field) {
    // The old marker is found through selected_field, so it has to be erased before the new index
    // is stored. Drawing comes last, which keeps the marker visible when the same field is
    // selected again.
    draw_marker(s, s.calc.selected_field, kErased);
    s.calc.selected_field = field;
    draw_marker(s, field, kMarkerColour);
}

void show_error_banner(State& s) {
    const std::string& banner = s.texts().txt_error_banner;
    s.painter.print_at(kRectangularResultRow, kPartAColumn, banner);
    s.painter.print_at(kPolarResultRow, kPartAColumn, banner);
}

// An arithmetic fault: the banner, and two beeps a second apart.
void show_fault(State& s) {
    show_error_banner(s);
    s.platform.beep();
    s.platform.wait_seconds(1);
    s.platform.beep();
}

void show_result(State& s) {
    Painter& p = s.painter;
    const Complex r = s.calc.calc_result;
    p.print_at(kRectangularResultRow, kPartAColumn, std::string(kRowWidth, ' '));
    p.print_at(kRectangularResultRow, kFormLetterColumn, "i");
    p.print_at(kRectangularResultRow, kPartAColumn, plain_number_text(r.re));
    p.print_at(kRectangularResultRow, kPartBColumn, plain_number_text(r.im));

    // The pieces follow one another from column 3: 26 blanks, "m" in column 29, 27 blanks, "f" in
    // column 57. This also wipes the earlier numbers or banner.
    p.locate(kPolarResultRow, kPartAColumn);
    p.print(std::string(kMagnitudeLetterColumn - kPartAColumn, ' '));
    p.print("m");
    p.print(std::string(kFormLetterColumn - kMagnitudeLetterColumn - 1, ' '));
    p.print("f");
    const std::optional<double> magnitude = calc_magnitude(r);
    // A finite result can still overflow when squared: a real part of 1e200 would need 1e400. The
    // banner then goes over the rows just printed, while calc_result keeps the value.
    if (!magnitude) {
        show_fault(s);
        return;
    }
    p.print_at(kPolarResultRow, kPartAColumn, plain_number_text(*magnitude));
    // Zero has no direction, so its phase column stays blank instead of showing the 0 that
    // calc_phase_degrees returns for it.
    if (r.re != 0 || r.im != 0)
        p.print_at(kPolarResultRow, kPartBColumn, plain_number_text(calc_phase_degrees(r)));
}

void show_operation_and_compute(State& s) {
    Painter& p = s.painter;
    const char op = s.calc.calc_operation;
    // The text is three characters in all cases, so " + " or "LN " fully replaces an earlier
    // "EXP".
    std::string shown;
    if (op == 'E')
        shown = "EXP";
    else if (op == 'L')
        shown = "LN ";
    else
        shown = std::string{' ', op, ' '};
    p.print_at(kOperationRow, kOperationColumn, shown);
    for (const int row : kEqualsRows) p.print_at(row, kEqualsColumn, "=");
    calc_compute(s);
}

// "N" and "D": the result becomes the term, in rectangular form.
void copy_result_to(State& s, int row, ComplexTerm& term) {
    term.part_a = s.calc.calc_result.re;
    term.part_b = s.calc.calc_result.im;
    // calc_result is rectangular. If the term stayed polar, its new parts would be read as
    // magnitude and degrees.
    term.polar = false;
    show_term(s, row, term);
    // The operation runs again on the changed term, so repeating the key chains it: with 2 + 3 the
    // first "N" makes the first term 5 and the result 8, the next makes them 8 and 11.
    calc_compute(s);
}

// The two numbers stay as they are and only their reading changes: 1 and 90 stand for 1 + 90i in
// rectangular form, and for magnitude 1 at 90 degrees, about 0 + 1i, in polar form.
void toggle_form(State& s, int row, ComplexTerm& term) {
    term.polar = !term.polar;
    show_form_letter(s, row, term);
    calc_compute(s);
}

// Enter: the selected field is typed afresh; an empty field gives 0.
void edit_selected_field(State& s) {
    const int field = s.calc.selected_field;
    const OperandField& f = kFields[static_cast<std::size_t>(field)];
    // A shown number starts one column before the typed one, hence the column less one. For
    // columns 4 and 22 this blanks 23 cells, 3 to 25; for 34 and 52 it blanks 33 to 55, short of
    // the form letter in 57.
    s.painter.print_at(f.row, f.column - 1, std::string(f.end_column - f.column + 5, ' '));
    // This limit belongs to the shared entry state, so it is set before the read and stays in
    // force until close_calculator sets it to 79.
    s.entry.field_end_column = f.end_column;
    const double value = read_number_field(s, f.row, f.column);
    // The value is stored as typed whatever the form, so part_b of a polar term is entered in
    // degrees.
    ComplexTerm& term = term_of_field(s.calc, field);
    (field % 2 == 0 ? term.part_a : term.part_b) = value;
    calc_compute(s);
}

void open_calculator(State& s) {
    Painter& p = s.painter;
    p.use_full_screen();
    // This must come before the first drawing, since closing puts back whatever the area held at
    // this moment.
    save_chart_area(s);
    p.fill_box(kClearedRect, kErased);
    p.box(kBox, kBoxColour);
    for (const int y : kSeparatorRows)
        p.line({kSeparatorLeft, y}, {kSeparatorRight, y}, kBoxColour);
    show_calculator_legend(s);
    show_term(s, kFirstTermRow, s.calc.first_term);
    show_term(s, kSecondTermRow, s.calc.second_term);
    // select_field first erases the marker of the field held here, which on the freshly cleared
    // box only draws black on black. The calculator thus opens on field 0, whatever was selected
    // when it was closed.
    s.calc.selected_field = 3;
    select_field(s, 0);
    // Computing again, instead of printing the stored result, brings the banner back when the kept
    // operation has no result.
    show_operation_and_compute(s);
}

void close_calculator(State& s) {
    s.entry.field_end_column = 79;
    s.painter.use_full_screen();
    restore_chart_area(s);
    s.painter.use_chart_viewport();
}

}  // namespace

// Only the ok case writes calc_result. After a refusal, such as 1 / 0, or a fault, the earlier
// value stays behind the banner, and "N" and "D" still copy it. A refusal beeps once, a fault
// twice.
void calc_compute(State& s) {
    CalculatorState& c = s.calc;
    const CalcOutcome outcome = apply_calc_operation(c.calc_operation, c.first_term, c.second_term);
    switch (outcome.status) {
        case CalcStatus::refused:
            s.platform.beep();
            show_error_banner(s);
            return;
        case CalcStatus::fault:
            show_fault(s);
            return;
        case CalcStatus::ok:
            c.calc_result = outcome.value;
            break;
        case CalcStatus::unchanged:
            break;
    }
    show_result(s);
}

void complex_calculator(State& s) {
    open_calculator(s);
    CalculatorState& c = s.calc;
    for (;;) {
        const std::string key = s.platform.poll_key();
        // An empty string or a key of more than one character starts the next round without
        // touching the state.
        if (key.size() != 1) continue;
        switch (const char k = key[0]) {
            case '$':
                close_calculator(s);
                return;
            case 'N':
                copy_result_to(s, kFirstTermRow, c.first_term);
                break;
            case 'D':
                copy_result_to(s, kSecondTermRow, c.second_term);
                break;
            case 'W':  // prints the screen, calculator and all
                hardcopy_menu(s);
                // The calculator prints and draws in screen positions, so the full screen is
                // selected again whatever viewport the menu leaves active.
                s.painter.use_full_screen();
                break;
            case '>':
                toggle_form(s, kFirstTermRow, c.first_term);
                break;
            case '<':
                toggle_form(s, kSecondTermRow, c.second_term);
                break;
            case '+':
            case '-':
            case '*':
            case '/':
            case 'E':
            case 'L':
                c.calc_operation = k;
                show_operation_and_compute(s);
                break;
            case ' ':
                select_field(s, (c.selected_field + 1) % 4);
                break;
            case keys::kTab:
                // Flipping bit 0 swaps 0 with 1 and 2 with 3: the other part of the same term.
                select_field(s, c.selected_field ^ 1);
                break;
            case '\\':
                // Flipping bit 1 swaps 0 with 2 and 1 with 3: the same part of the other term.
                select_field(s, c.selected_field ^ 2);
                break;
            case keys::kEnter:
                edit_selected_field(s);
                break;
            default:
                break;
        }
    }
}

void show_calculator_legend(State& s) { print_legend(s, kCalculatorLegend); }

}  // namespace kalvero
