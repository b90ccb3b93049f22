#pragma once

#include <filesystem>
#include <optional>

#include "chart/chart_geometry.h"
#include "chart/chart_state.h"
#include "common/complex.h"
#include "platform/graphics/geometry.h"
#include "platform/graphics/painter.h"

namespace kalvero {

struct State;

// Reflection coefficient to chart-viewport pixel, by the scale and centre of chart_geometry.h.
[[nodiscard]] Complex gamma_to_viewport(Complex gamma);
// The same taken to whole pixels (half to even); nullopt when not finite or not 16-bit.
[[nodiscard]] std::optional<Point> gamma_to_pixel(Complex gamma);
[[nodiscard]] Complex pixel_to_gamma(double x, double y);

void reset_chart_screen(State& s);
// The yellow frame around the viewport, drawn over whatever the screen holds.
void draw_chart_frame(State& s);
// Exclusive-or members: mask 15 and mask 10 at viewport (x, y); mask 8 at screen column x,
// viewport row y. Pixels off the screen are skipped.
void invert_pixel(State& s, int x, int y);
void xor_pixel_mask10(State& s, int x, int y);
void xor_pixel_mask8(State& s, int x, int y);
void put_sprite(State& s, const Block& sprite, Point top_left, DrawMode mode);
// The dot of a circle drawn on the chart at Γ, by exclusive-or at its viewport pixel (the same
// call takes it away); nothing when Γ has no pixel.
void put_circle_dot(State& s, Complex gamma);
// The dots a circle drawn on the chart has for each unit of its radius in Γ.
inline constexpr double kCircleDotsPerUnitRadius = 900.0;

void make_letter_sprites(State& s);
void make_dot_sprites(State& s);
// kvz.pic from the current directory, else from the data installed beside the program.
void load_chart_picture(State& s);
// Reads one memory-image file into the buffer (words it does not reach are left alone).
// False only when the file cannot be opened; a foreign or short header loads nothing.
bool load_chart_picture_file(ChartPicture& picture, const std::filesystem::path& path);
void draw_picture_layer(State& s, int layer);

enum class Direction { up, down, left, right };
void show_cursor(State& s);
void move_cursor(State& s, Direction d);
void update_cursor_readout(State& s);

// Diagram switches.
void build_q_circle_table(State& s);
void toggle_layer(State& s, int layer);
void toggle_q_circles(State& s);

}  // namespace kalvero
