/*
 * Writes one output of the running program, a screenshot, the screen's text or the state, to a
 * file or to the standard output. The path is looked at first, then the kind picks the writer. For
 * the standard output the whole content is built in memory and then sent in a single write, while
 * for a file the path goes on to that kind's own writer.
 */
#include "app/program_outputs.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "app/state_dump.h"
#include "platform/files/png_file.h"
#include "platform/files/text_dump.h"
#include "state.h"

namespace kalvero {
namespace {

// The bytes of one output on the standard output.
OutputResult write_standard_output(std::string_view bytes) {
    // Cleared first, so that an error left by an earlier call is not reported as this one's.
    errno = 0;
    // The flush counts too: buffered bytes may fail only when they are passed on.
    if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) == bytes.size() &&
        std::fflush(stdout) == 0)
        return OutputResult::success();
    // Kept at once, since the calls below may change errno.
    const int error = errno;
    std::clearerr(stdout);
    return OutputResult::failure(std::string("cannot write the standard output: ") +
                                 (error != 0 ? std::strerror(error) : "write error"));
}

OutputResult write_to_standard_output(const State& s, OutputKind kind) {
    switch (kind) {
        case OutputKind::screenshot: {
            std::string error;
            const std::string png = png_file_bytes(screen_to_rgb(s.screen), error);
            if (!error.empty()) return OutputResult::failure("cannot write a screenshot: " + error);
            return write_standard_output(png);
        }
        case OutputKind::text: {
            std::string text;
            for (const std::string& line : screen_to_text(s.screen)) text += line + '\n';
            return write_standard_output(text);
        }
        case OutputKind::state:
            return write_standard_output(json_text(state_to_json(s)));
    }
    return OutputResult::failure("unknown output kind for the standard output");
}

}  // namespace

OutputResult write_program_output(const State& s, OutputKind kind, const std::string& path) {
    if (path == kStandardStreamPath) return write_to_standard_output(s, kind);
    switch (kind) {
        case OutputKind::screenshot:
            return write_screenshot_png(s.screen, path);
        case OutputKind::text:
            return write_text_dump(s.screen, path);
        case OutputKind::state:
            return write_state_json(s, path);
    }
    return OutputResult::failure("unknown output kind for " + path);
}

}  // namespace kalvero
