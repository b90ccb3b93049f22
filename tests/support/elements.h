#pragma once

// Element builders for tests and benchmarks; no test framework needed.
#include "network/network_state.h"

namespace kalvero::testing {

// A lumped step: L (microhenry), C (picofarad) or Z (resistance, with reactance `x`), ohm.
// Type and connection are given by their letters, as the editor takes them.
inline Element make_lumped(char type, char conn, double value, double x = 0.0) {
    Element e;
    e.type = static_cast<ElementType>(type);
    e.conn = static_cast<Connection>(conn);
    e.value = value;
    e.x_or_zline = x;
    return e;
}

// A line of `length_m` metres: in cascade ('0') or a stub ('1'..'4').
inline Element make_line(char conn, double length_m, double zline, double vf,
                         double loss_db_per_m = 0.0) {
    Element e = make_lumped('T', conn, length_m, zline);
    e.velocity_factor = vf;
    e.loss_db_per_m = loss_db_per_m;
    return e;
}

// An ideal transformer of turns ratio `n`.
inline Element make_transformer(double n) { return make_lumped('M', ' ', n); }

// `e` with other type and connection codes, named or not (a network file may hold any).
inline Element with_code(Element e, char type, char conn) {
    e.type = static_cast<ElementType>(type);
    e.conn = static_cast<Connection>(conn);
    return e;
}

}  // namespace kalvero::testing
