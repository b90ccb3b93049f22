#pragma once

namespace kalvero {

// A complex quantity as its two parts; products and quotients are written out where used.
struct Complex {
    double re = 0.0;
    double im = 0.0;
    friend bool operator==(const Complex&, const Complex&) = default;
};

}  // namespace kalvero
