#include "amplifier/two_port_file.h"

#include <optional>

#include "common/regular_file.h"
#include "rf/touchstone.h"

namespace kalvero {
namespace {

// As for a measured one-port: beyond this a file is not read, so that no file can make the
// program take unbounded memory.
constexpr std::size_t kMaxFileBytes = 64u << 20;

}  // namespace

std::variant<rf::TwoPortData, MeasuredFileFault> read_two_port_file(const std::string& path) {
    const std::optional<std::string> bytes = read_regular_file(path, kMaxFileBytes + 1);
    if (!bytes) return MeasuredFileFault{};
    if (bytes->size() > kMaxFileBytes)
        return MeasuredFileFault{MeasuredFileFault::Kind::too_large, {}};
    rf::TwoPortResult parsed = rf::parse_two_port(*bytes);
    if (const auto* error = std::get_if<rf::TouchstoneError>(&parsed))
        return MeasuredFileFault{MeasuredFileFault::Kind::refused, *error};
    return std::get<rf::TwoPortData>(std::move(parsed));
}

}  // namespace kalvero
