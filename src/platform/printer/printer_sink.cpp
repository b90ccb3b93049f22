/*
 * Turns a destination string into a sink, and ends jobs with a line on stderr for a lost one.
 */
#include "platform/printer/printer_sink.h"

#include <cstdio>

#include "platform/printer/printer_file.h"
#include "platform/printer/printer_pipe.h"

namespace kalvero {

std::unique_ptr<PrinterSink> make_printer_sink(const std::string& destination) {
    // "|cat" hands PrinterPipe the command "cat"; other values, the empty one included, reach
    // PrinterFile unchanged.
    if (destination.starts_with('|'))
        return std::make_unique<PrinterPipe>(std::string_view(destination).substr(1));
    return std::make_unique<PrinterFile>(destination);
}

bool end_job_reporting(PrinterSink& sink) {
    if (sink.end_job()) return true;
    std::fprintf(stderr, "kalvero: print job lost: %s\n", sink.error().c_str());
    return false;
}

}  // namespace kalvero
