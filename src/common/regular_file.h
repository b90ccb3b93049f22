#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace kalvero {

// The first `max_bytes` bytes (or fewer, to its end) of the regular file at `path`. Nothing when
// there is no such file, it cannot be opened, or it is not a regular file: a named pipe, a
// device or a directory is refused at once, never waited for. A read error ends the bytes
// where it happened.
[[nodiscard]] std::optional<std::string> read_regular_file(const std::string& path,
                                                           std::size_t max_bytes);

}  // namespace kalvero
