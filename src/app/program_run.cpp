/*
 * Runs the program and turns its end into a bool: a plain return or ProgramExit is true, another
 * std::exception false.
 */
#include "app/program_run.h"

#include <cstdio>
#include <exception>

#include "frame/frame.h"
#include "platform/api/platform.h"
#include "state.h"

namespace kalvero {

bool run_to_end(State& s) {
    try {
        run_program(s);
    } catch (const ProgramExit&) {
    } catch (const std::exception& e) {
        std::fprintf(stderr, "kalvero: internal error: %s\n", e.what());
        return false;
    }
    return true;
}

}  // namespace kalvero
