#include "chart/chart.h"
#include "frame/state.h"

namespace kalvero {

Complex gamma_to_viewport(Complex g) { return {232.0 * g.re + 234.0, -172.0 * g.im + 173.0}; }
std::optional<Point> gamma_to_pixel(Complex) { return std::nullopt; }
Complex pixel_to_gamma(double x, double y) { return {(x - 234.0) / 232.0, -(y - 173.0) / 172.0}; }
void reset_chart_screen(State&) {}
void invert_pixel(State&, int, int) {}
void xor_pixel_mask10(State&, int, int) {}
void xor_pixel_mask8(State&, int, int) {}
void put_sprite(State&, const Block&, Point, PutMode) {}
void make_letter_sprites(State&) {}
void make_dot_sprites(State&) {}
void load_chart_picture(State&) {}
void draw_picture_layer(State&, int) {}
void show_cursor(State&) {}
void move_cursor(State&, Direction) {}
void update_cursor_readout(State&) {}

}  // namespace kalvero
