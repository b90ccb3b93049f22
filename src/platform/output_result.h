#pragma once

#include <string>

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

}  // namespace kalvero
