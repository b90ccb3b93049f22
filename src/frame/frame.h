#pragma once

namespace kalvero {

struct State;

// Start-up, then the main loop until a confirmed quit. ProgramExit may come through.
void run_program(State& s);
void start_up(State& s);
void start_new_network(State& s);
// One pass of the main loop.
void main_loop_pass(State& s);
// Runs the handler of every pending function-key press, once per press, each after the
// deferred read-out update and recompute. Before the keys are bound the presses are dropped.
void service_function_keys(State& s);

// Configuration and language.
void read_configuration(State& s);
void settle_language(State& s);
void set_key_repeat(State& s, int code);

}  // namespace kalvero
