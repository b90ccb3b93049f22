/*
 * Passes a text to replace_file and hands back its result unchanged.
 */
#include "platform/api/output_result.h"

#include "platform/files/replace_file.h"

namespace kalvero {

OutputResult write_text_file(const std::string& path, std::string_view text) {
    return replace_file(path, text);
}

}  // namespace kalvero
