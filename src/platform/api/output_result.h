#pragma once

#include <string>
#include <string_view>

namespace kalvero {

// The outcome of writing one output file: success, or a message naming the file and why.
struct [[nodiscard]] OutputResult {
    bool ok = true;
    std::string error;

    [[nodiscard]] static OutputResult success() { return {}; }
    [[nodiscard]] static OutputResult failure(std::string message) {
        return {false, std::move(message)};
    }
    explicit operator bool() const { return ok; }
};

// The reason of a "cannot write NAME: REASON" message, short enough for the message area.
[[nodiscard]] inline std::string_view error_reason(std::string_view error) {
    const auto colon = error.rfind(": ");
    return colon == std::string_view::npos ? error : error.substr(colon + 2);
}

// `text` as the whole content of the file at `path`, byte for byte, as replace_file writes it:
// a failed write leaves the file as it was.
OutputResult write_text_file(const std::string& path, std::string_view text);

}  // namespace kalvero
