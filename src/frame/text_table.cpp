/*
 * Gives every caller the same default-built table, whatever the language code.
 */
#include "frame/text_table.h"

namespace kalvero {

const TextTable& text_table(char) { static const TextTable t; return t; }

}  // namespace kalvero
