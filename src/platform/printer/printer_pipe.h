#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/printer/printer_sink.h"

namespace kalvero {

// "lp -o raw" as the words of a command: split at blanks and tabs, no quoting of any kind.
[[nodiscard]] std::vector<std::string> split_command(std::string_view command);

// Each print job goes to the standard input of a new run of a command (such as "lp -o raw"),
// started without a shell. The bytes are written without blocking: a command that takes no
// byte for `stall_limit` loses the job; one that stops reading or ends with a failure status
// loses it too. A command still running `exit_wait` after its input was closed is left to
// finish on its own and counts as a job delivered.
class PrinterPipe final : public PrinterSink {
  public:
    explicit PrinterPipe(std::string_view command,
                         std::chrono::milliseconds stall_limit = std::chrono::seconds(10),
                         std::chrono::milliseconds exit_wait = std::chrono::seconds(5));
    ~PrinterPipe() override;
    PrinterPipe(const PrinterPipe&) = delete;
    PrinterPipe& operator=(const PrinterPipe&) = delete;

    void write(std::span<const std::uint8_t> bytes) override;
    bool end_job() override;
    bool finish() override;
    [[nodiscard]] const std::string& error() const override { return error_; }

  private:
    void start_job();
    void lose_job(std::string why);
    void close_input();
    // Waits up to `limit` for the job's command; false (error set) when it ended badly.
    bool wait_for_command(pid_t pid, std::chrono::milliseconds limit);
    void reap_finished();

    std::vector<std::string> words_;
    std::chrono::milliseconds stall_limit_;
    std::chrono::milliseconds exit_wait_;
    int input_ = -1;      // write end of the running job's pipe
    pid_t job_pid_ = -1;  // the running job's command
    bool job_started_ = false;
    bool job_lost_ = false;
    std::vector<pid_t> still_running_;  // commands of earlier jobs not yet ended
    std::string error_;
};

}  // namespace kalvero
