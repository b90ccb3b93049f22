#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace kalvero {

// Files of the current directory named STEM-NNN.EXT, NNN from 001 up to kMaxFileNumber.
struct NumberedFiles {
    std::vector<std::string> names;  // one per extension, in the order asked; empty on failure
    std::string error;               // empty on success
    [[nodiscard]] bool ok() const { return error.empty(); }
};

inline constexpr int kMaxFileNumber = 99999;

// Creates STEM-NNN.EXT, empty, for every extension, with the first NNN for which none of
// them exists yet: the caller then writes files that are its own. A file that exists is never
// opened for writing, and nothing is left behind on failure.
[[nodiscard]] NumberedFiles create_numbered_files(
    std::string_view stem, std::initializer_list<std::string_view> extensions);

}  // namespace kalvero
