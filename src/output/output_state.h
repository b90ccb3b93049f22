#pragma once

namespace kalvero {

struct OutputState {
    int big_print = 0;  // 1: the laser copy is the chart alone at 150 dpi; set by each print menu
};

}  // namespace kalvero
