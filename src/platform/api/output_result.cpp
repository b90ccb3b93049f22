#include "platform/api/output_result.h"

#include <cerrno>
#include <cstring>
#include <fstream>

namespace kalvero {

OutputResult write_text_file(const std::string& path, std::string_view text) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    if (!f) return OutputResult::failure("cannot write " + path + ": " + std::strerror(errno));
    f << text;
    f.close();
    if (!f) return OutputResult::failure("cannot write " + path + ": " + std::strerror(errno));
    return OutputResult::success();
}

}  // namespace kalvero
