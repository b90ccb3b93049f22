// A network file of any content, loaded into a running program: the load ends without a
// fault, and every value the file turned into a count, a mode or a flag is inside its range.
#include "files/network_file.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "files/network_commands.h"
#include "frame/frame.h"
#include "platform/headless/headless.h"
#include "state.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // A few empty polls only: a file with fo 0 asks for fo, and nobody answers.
    static kalvero::HeadlessPlatform platform({}, 2);
    static kalvero::State s(platform);
    std::string bytes(reinterpret_cast<const char*>(data), size);
    kalvero::NetworkFileLines lines = kalvero::split_network_file(bytes);
    // Past the signature every time, so that each input reaches the values.
    if (!kalvero::has_file_signature(lines)) {
        if (lines.empty()) lines.emplace_back();
        lines[0] = std::string(kalvero::kFileSignature);
    }
    try {
        kalvero::load_working_state(s, lines, 79);
    } catch (const kalvero::ProgramExit&) {
    }
    const kalvero::NetworkState& n = s.net;
    for (int v : {n.element_count, n.recompute_from, n.recompute_to})
        if (v < 0 || v > kalvero::kMaxElements) std::abort();
    const int mode = static_cast<int>(n.start_mode);
    if (mode < 0 || mode > 5) std::abort();
    if (s.entry.field_end_column != 79) std::abort();
    return 0;
}
