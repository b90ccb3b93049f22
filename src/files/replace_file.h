#pragma once

#include <string>
#include <string_view>

namespace kalvero {

// The outcome of replacing a file: success, or what failed (for the program's own use).
struct [[nodiscard]] ReplaceResult {
    bool ok = true;
    std::string error;
    explicit operator bool() const { return ok; }
};

// Writes `bytes` as the whole new content of `path` without ever losing the old content: the
// bytes go to a temporary file in the same directory, which is flushed to the disk, closed
// and only then renamed over `path`. On any failure the temporary file is removed and the
// file at `path`, if there was one, is left exactly as it was. A new file takes the old
// file's permissions, or the usual ones of a newly created file.
ReplaceResult replace_file(const std::string& path, std::string_view bytes);

}  // namespace kalvero
