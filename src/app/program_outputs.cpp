#include "app/program_outputs.h"

#include "app/state_dump.h"
#include "platform/files/png_file.h"
#include "platform/files/text_dump.h"
#include "state.h"

namespace kalvero {

OutputResult write_program_output(const State& s, OutputKind kind, const std::string& path) {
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
