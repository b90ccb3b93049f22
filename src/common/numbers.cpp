#include "common/numbers.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <utility>

namespace kalvero {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// |v| rounded to `significant` digits: d1 d2 ... and the power of ten of d1. Held in place:
// the read-outs format several numbers at every step of a sweep.
struct Decimal {
    std::array<char, 64> digits{};
    std::size_t count = 0;
    int exp10 = 0;
    [[nodiscard]] std::string_view view() const { return {digits.data(), count}; }
};

Decimal to_decimal(double magnitude, int significant) {
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, magnitude, std::chars_format::scientific,
                                 std::max(0, significant - 1));
    Decimal d;
    const char* p = buf;
    for (; p != r.ptr && *p != 'e'; ++p)
        if (*p != '.') d.digits[d.count++] = *p;
    if (p != r.ptr) std::from_chars(p + (p[1] == '+' ? 2 : 1), r.ptr, d.exp10);
    return d;
}

// A text of at most a few dozen characters, built without the heap.
class ShortText {
  public:
    void add(char c) {
        if (size_ < chars_.size()) chars_[size_++] = c;
    }
    void add(std::string_view t) {
        for (const char c : t) add(c);
    }
    void add(char c, std::size_t times) {
        for (std::size_t i = 0; i < times; ++i) add(c);
    }
    [[nodiscard]] std::string_view view() const { return {chars_.data(), size_}; }

  private:
    std::array<char, 48> chars_{};
    std::size_t size_ = 0;
};

// "E", the sign and the digits of e, at least `min_digits` of them.
void add_exponent(ShortText& out, int e, int min_digits) {
    char digits[16];
    const auto r = std::to_chars(digits, digits + sizeof digits, e < 0 ? -e : e);
    const auto n = static_cast<int>(r.ptr - digits);
    out.add('E');
    out.add(e < 0 ? '-' : '+');
    if (n < min_digits) out.add('0', static_cast<std::size_t>(min_digits - n));
    out.add(std::string_view(digits, static_cast<std::size_t>(n)));
}

// Right-aligned in `width`, or the whole text behind a "%" when it does not fit.
std::string fit(std::string text, int width) {
    if (static_cast<int>(text.size()) > width) return "%" + text;
    text.insert(0, static_cast<std::size_t>(width) - text.size(), ' ');
    return text;
}

struct Picture {
    bool sign = false;
    int int_digits = 0;
    bool point = false;
    int frac_digits = 0;
    bool exponent = false;
    std::string_view rest;  // anything after the number, copied as it stands
};

Picture parse_picture(std::string_view p) {
    Picture pic;
    std::size_t i = 0;
    if (i < p.size() && p[i] == '+') pic.sign = true, ++i;
    while (i < p.size() && p[i] == '#') ++pic.int_digits, ++i;
    if (i < p.size() && p[i] == '.') {
        pic.point = true;
        ++i;
        while (i < p.size() && p[i] == '#') ++pic.frac_digits, ++i;
    }
    if (p.substr(i, 4) == "^^^^") pic.exponent = true, i += 4;
    pic.rest = p.substr(i);
    return pic;
}

std::string_view sign_text(const Picture& pic, bool negative) {
    if (pic.sign) return negative ? "-" : "+";
    return negative ? "-" : "";
}

// n split at 10^p (p from 0 to 8) into its whole part and its decimals, each power of ten a
// constant divisor (a multiplication) rather than one looked up (a 64-bit division).
template <std::uint64_t W>
std::pair<std::uint64_t, std::uint64_t> split(std::uint64_t n) {
    return {n / W, n % W};
}

std::pair<std::uint64_t, std::uint64_t> split_at_power_of_ten(std::uint64_t n, std::size_t p) {
    switch (p) {
        case 0:
            return {n, 0};
        case 1:
            return split<10>(n);
        case 2:
            return split<100>(n);
        case 3:
            return split<1000>(n);
        case 4:
            return split<10000>(n);
        case 5:
            return split<100000>(n);
        case 6:
            return split<1000000>(n);
        case 7:
            return split<10000000>(n);
        default:
            return split<100000000>(n);
    }
}

}  // namespace

std::to_chars_result fixed_chars(char* first, char* last, double v, int precision) {
    static constexpr std::array<double, 9> kScale = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8};
    const auto slow = [&] {
        return std::to_chars(first, last, v, std::chars_format::fixed, precision);
    };
    if (precision < 0 || precision > 8 || !(v >= 0.0) || std::signbit(v)) return slow();
    const auto p = static_cast<std::size_t>(precision);
    // The exact v x 10^p is hi + lo (the error of a product is a double, and fma gives it).
    const double hi = v * kScale[p];
    if (!(hi < 0x1p50)) return slow();
    const double lo = std::fma(v, kScale[p], -hi);
    // The nearest whole number to hi + lo, a half to even as to_chars rounds the exact value.
    // Below 2^50 hi - rint(hi) is exact, |lo| is at most half a unit of hi, and 0.5 is a
    // multiple of that unit: lo decides only where hi lies on a half itself.
    double r = std::rint(hi);
    const double d = hi - r;
    if (d == 0.5 && lo > 0.0) r += 1.0;
    if (d == -0.5 && lo < 0.0) r -= 1.0;
    const auto n = static_cast<std::uint64_t>(r);
    const std::size_t room = 24 + p;  // the whole part has at most 16 digits
    if (last - first < static_cast<std::ptrdiff_t>(room)) return slow();
    const auto parts = split_at_power_of_ten(n, p);
    char* out = std::to_chars(first, last, parts.first).ptr;
    if (p == 0) return {out, std::errc{}};
    *out++ = '.';
    std::uint64_t frac = parts.second;
    for (std::size_t i = p; i-- > 0;) {
        out[i] = static_cast<char>('0' + frac % 10);
        frac /= 10;
    }
    return {out + p, std::errc{}};
}

namespace {

std::string format_fixed(double v, const Picture& pic) {
    const int width = (pic.sign ? 1 : 0) + pic.int_digits + (pic.point ? 1 : 0) + pic.frac_digits;
    // Large enough for every finite double (309 digits) and any sensible number of decimals.
    char buf[400];
    const int frac = std::min(pic.frac_digits, 60);
    const auto r = fixed_chars(buf, buf + sizeof buf, std::fabs(v), frac);
    const std::string_view text(buf, static_cast<std::size_t>(r.ptr - buf));
    const std::size_t dot = text.find('.');
    std::string_view whole = text.substr(0, dot);
    const std::string_view decimals =
        dot == std::string_view::npos ? std::string_view() : text.substr(dot + 1);
    const bool rounded_zero =
        std::all_of(text.begin(), text.end(), [](char c) { return c == '0' || c == '.'; });
    if (whole == "0" && pic.int_digits == 0) whole = {};
    const std::string_view sign = sign_text(pic, v < 0 && !rounded_zero);
    // Sign, whole part, point and decimals, right-aligned in the width or behind a "%".
    const std::size_t body = sign.size() + whole.size() + (pic.point ? 1 + decimals.size() : 0);
    const auto room = static_cast<std::size_t>(width);
    std::string out;
    out.reserve(std::max(body + 1, room) + pic.rest.size());
    if (body > room) {
        out += '%';
    } else {
        out.append(room - body, ' ');
    }
    out += sign;
    out += whole;
    if (pic.point) {
        out += '.';
        out += decimals;
    }
    return out;
}

std::string format_exponent(double v, const Picture& pic) {
    const int lead = pic.int_digits;
    const int significant = std::max(1, lead + pic.frac_digits);
    const int mantissa_width = (pic.sign ? 1 : 0) + lead + (pic.point ? 1 : 0) + pic.frac_digits;
    std::string zeros;
    Decimal d;
    std::string_view digits;
    int shown_exp = 0;
    if (v == 0) {
        zeros.assign(static_cast<std::size_t>(significant), '0');
        digits = zeros;
    } else {
        d = to_decimal(std::fabs(v), significant);
        digits = d.view();
        shown_exp = d.exp10 - (lead - 1);
    }
    std::string out;
    out.reserve(static_cast<std::size_t>(mantissa_width) + 8);
    if (v == 0 && lead > 1) {
        // Zero fills only the last digit position before the point; the rest are blanks.
        out += sign_text(pic, false);
        out += '0';
    } else {
        out += sign_text(pic, v < 0);
        out += digits.substr(0, static_cast<std::size_t>(lead));
    }
    if (pic.point) {
        out += '.';
        out += digits.substr(static_cast<std::size_t>(std::min(lead, significant)));
    }
    if (static_cast<int>(out.size()) < mantissa_width)
        out.insert(0, static_cast<std::size_t>(mantissa_width) - out.size(), ' ');
    ShortText exponent;
    add_exponent(exponent, shown_exp, 2);
    out += exponent.view();
    return out;
}

// Sign position, the digits, one trailing blank; exponent form when the fixed form would
// need more than `max_digits` digits before the point or places after it.
ShortText plain_text(double v, int max_digits, int exp_digits) {
    ShortText out;
    if (std::isnan(v)) {
        out.add(" NAN ");
        return out;
    }
    if (std::isinf(v)) {
        out.add(v > 0 ? " INF " : "-INF ");
        return out;
    }
    if (v == 0) {
        out.add(" 0 ");
        return out;
    }
    out.add(v < 0 ? '-' : ' ');
    // A whole number of no more digits than allowed (the counters of a long run) is its
    // digits as they stand: what the decimal conversion below gives, without it.
    if (const double a = std::fabs(v); a < 1e15 && a == std::trunc(a)) {
        char whole[24];
        const auto r = std::to_chars(whole, whole + sizeof whole, static_cast<long long>(a));
        const auto n = static_cast<std::size_t>(r.ptr - whole);
        if (n <= static_cast<std::size_t>(std::max(max_digits, 0))) {
            out.add(std::string_view(whole, n));
            out.add(' ');
            return out;
        }
    }
    const Decimal d = to_decimal(std::fabs(v), max_digits);
    std::string_view digits = d.view();
    while (digits.size() > 1 && digits.back() == '0') digits.remove_suffix(1);
    const int k = static_cast<int>(digits.size());
    const int e = d.exp10;
    const int places = std::max(0, k - (e + 1));
    if (e + 1 > max_digits || places > max_digits) {
        out.add(digits[0]);
        if (k > 1) {
            out.add('.');
            out.add(digits.substr(1));
        }
        add_exponent(out, e, exp_digits);
    } else if (e >= 0) {
        const auto whole = static_cast<std::size_t>(e + 1);
        if (digits.size() <= whole) {
            out.add(digits);
            out.add('0', whole - digits.size());
        } else {
            out.add(digits.substr(0, whole));
            out.add('.');
            out.add(digits.substr(whole));
        }
    } else {
        out.add('.');
        out.add('0', static_cast<std::size_t>(-e - 1));
        out.add(digits);
    }
    out.add(' ');
    return out;
}

}  // namespace

// std::rint rounds in the current rounding mode: the default one, to nearest with halves to
// even, is the only one the program uses.
double round_half_even(double v) { return std::rint(v); }

NumberRead read_number_prefix(std::string_view t) {
    const std::size_t n = t.size();
    std::size_t i = 0;
    const bool negative = i < n && t[i] == '-';
    if (negative) ++i;
    const std::size_t int_start = i;
    while (i < n && is_digit(t[i])) ++i;
    const std::size_t int_end = i;
    std::size_t frac_start = i, frac_end = i;
    if (i < n && t[i] == '.') {
        frac_start = frac_end = i + 1;
        while (frac_end < n && is_digit(t[frac_end])) ++frac_end;
        if (frac_end > frac_start || int_end > int_start) i = frac_end;
    }
    if (int_end == int_start && frac_end == frac_start) return {};
    long exponent = 0;
    if (i < n && (t[i] == 'E' || t[i] == 'e')) {
        std::size_t j = i + 1;
        const bool exp_negative = j < n && t[j] == '-';
        // A plus sign is accepted too, so that the exponent form of plain_number_text reads back.
        if (j < n && (t[j] == '-' || t[j] == '+')) ++j;
        const std::size_t digits_start = j;
        while (j < n && is_digit(t[j])) {
            exponent = std::min(exponent * 10 + (t[j] - '0'), 1'000'000L);
            ++j;
        }
        if (j > digits_start) {
            i = j;
            if (exp_negative) exponent = -exponent;
        } else {
            exponent = 0;
        }
    }
    NumberRead result;
    result.length = i;
    const auto r =
        std::from_chars(t.data(), t.data() + i, result.value, std::chars_format::general);
    if (r.ec == std::errc::result_out_of_range) {
        // Decide overflow or underflow from the power of ten of the first non-zero digit.
        std::size_t first = int_start;
        while (first < int_end && t[first] == '0') ++first;
        long magnitude = 0;
        if (first < int_end) {
            magnitude = static_cast<long>(int_end - first) - 1 + exponent;
        } else {
            std::size_t z = frac_start;
            while (z < frac_end && t[z] == '0') ++z;
            magnitude = -static_cast<long>(z - frac_start) - 1 + exponent;
        }
        const double big = std::numeric_limits<double>::max();
        result.value = magnitude > 0 ? (negative ? -big : big) : 0.0;
    } else if (r.ec != std::errc{}) {
        result.value = 0.0;
    }
    return result;
}

double read_number(std::string_view text) { return read_number_prefix(text).value; }

std::string format_picture(double value, std::string_view picture) {
    const Picture pic = parse_picture(picture);
    std::string out;
    if (!std::isfinite(value)) {
        const int width = static_cast<int>(picture.size() - pic.rest.size());
        out =
            fit(std::isnan(value) ? "NAN" : std::string(sign_text(pic, value < 0)) + "INF", width);
    } else {
        out = pic.exponent ? format_exponent(value, pic) : format_fixed(value, pic);
    }
    out += pic.rest;
    return out;
}

std::string plain_number_text(double value) { return std::string(plain_text(value, 16, 3).view()); }

// Single precision: at most 7 significant digits, the exponent form when the fixed form would
// need more than 7 digits before the point or more than 7 places after it, and a two-digit
// exponent ("1.234568E+07"), which covers the whole single-precision range.
std::string plain_number_text_single(float value) {
    return std::string(plain_text(static_cast<double>(value), 7, 2).view());
}

double nudge_if_nine(double v, int position, double factor) {
    if (!std::isfinite(v) || position < 1) return v;
    const ShortText plain = plain_text(v, 16, 3);
    const std::string_view text = plain.view();
    if (position > static_cast<int>(text.size())) return v;
    return text[static_cast<std::size_t>(position) - 1] == '9' ? v * factor : v;
}

char* write_shortest(char* first, double value) {
    constexpr std::string_view kNan = "nan";
    if (!std::isnan(value)) {  // a NaN is "nan" whatever its sign bit
        const auto [end, ec] = std::to_chars(first, first + kShortestNumberRoom, value);
        if (ec == std::errc()) return end;
    }
    return std::copy(kNan.begin(), kNan.end(), first);
}

std::string shortest_text(double value) {
    std::array<char, kShortestNumberRoom> chars;
    return std::string(chars.data(), write_shortest(chars.data(), value));
}

}  // namespace kalvero
