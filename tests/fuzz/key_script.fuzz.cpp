// The key-script parser on any text: it either gives items or an error naming a token.
#include "platform/headless/key_script.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <variant>

#include "support/script_items.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto parsed = kalvero::testing::parse_key_script(text);
    if (const auto* items = std::get_if<std::vector<kalvero::ScriptItem>>(&parsed)) {
        for (const kalvero::ScriptItem& item : *items) {
            if (item.kind == kalvero::ScriptItem::Kind::function_key &&
                (item.function_key < 1 || item.function_key > 10))
                std::abort();
            if (item.kind == kalvero::ScriptItem::Kind::idle && item.idle_polls < 0) std::abort();
        }
    } else if (std::get<kalvero::KeyScriptError>(parsed).message.empty()) {
        std::abort();  // an error always says what went wrong
    }
    return 0;
}
