// The number reader, the number pictures and plain number texts on any input; a written
// plain number reads back to the same text, and to the value within its 16 digits.
#include "common/numbers.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace {
constexpr const char* kPictures[] = {"+#.###^^^^",    "+#.##^^^^",    "+#.####^^^^",
                                     "+#.######^^^^", "+##.###^^^^",  "+###.##",
                                     "+###.####",     "#######.####", "#"};
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const kalvero::NumberRead read = kalvero::read_number_prefix(text);
    if (read.length > size) std::abort();
    if (std::isnan(read.value)) std::abort();

    // The same bytes as a double, when there are eight of them; else the number just read.
    double v = read.value;
    if (size >= sizeof v) std::memcpy(&v, data, sizeof v);
    for (const char* picture : kPictures) (void)kalvero::format_picture(v, picture);
    (void)kalvero::plain_number_text_single(static_cast<float>(v));
    (void)kalvero::nudge_for_display(v);
    (void)kalvero::round_to_int16(v);

    if (std::isfinite(v)) {
        const std::string written = kalvero::plain_number_text(v);
        // Read as a file line is read: the blank of the sign position first skipped.
        const double back =
            kalvero::read_number(std::string_view(written).substr(written.find_first_not_of(' ')));
        if (kalvero::plain_number_text(back) != written) std::abort();
        if (std::fabs(back - v) > std::fabs(v) * 1e-15) std::abort();
    }
    return 0;
}
