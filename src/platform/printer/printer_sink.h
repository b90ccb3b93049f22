#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <utility>

namespace kalvero {

// Where the bytes of print jobs go. A job is the writes between two end_job calls. Writing
// never stops the program for good: a sink that cannot take a job loses it, as a printer that
// is off line would, and says why.
class PrinterSink {
  public:
    virtual ~PrinterSink() = default;

    // Bytes of the current job, in order; the first write of a job starts it.
    virtual void write(std::span<const std::uint8_t> bytes) = 0;
    // Ends the current job. False when some or all of it was lost; error() then says why.
    virtual bool end_job() = 0;
    // Called once when the program ends. False, with error() set, when the sink cannot
    // finish what it was given.
    virtual bool finish() { return true; }
    [[nodiscard]] virtual const std::string& error() const = 0;

    // Called every few milliseconds while the sink waits for a printer, so that the front end
    // can keep its window alive meanwhile.
    void set_waiting_hook(std::function<void()> hook) { waiting_hook_ = std::move(hook); }

  protected:
    void while_waiting() const {
        if (waiting_hook_) waiting_hook_();
    }

  private:
    std::function<void()> waiting_hook_;
};

// The sink a --printer value names: "|COMMAND" pipes each job to a new run of COMMAND, a
// path takes every job of the run, and an empty value puts each job into a new numbered file.
[[nodiscard]] std::unique_ptr<PrinterSink> make_printer_sink(const std::string& destination);

// Ends the sink's job and, when it was lost, says why on stderr: one line per lost job.
bool end_job_reporting(PrinterSink& sink);

}  // namespace kalvero
