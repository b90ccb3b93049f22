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
// started without a shell. The bytes are written without blocking, and the program waits for
// one job `job_wait` at most in all: a command that has not taken the whole job by then loses
// it; one that stops reading or ends with a failure status loses it too. After its input was
// closed a command gets up to `exit_wait` of what is left of that time to end; one still
// running then is left to finish on its own, unwaited for at the program's end too, and
// counts as a job delivered.
class PrinterPipe final : public PrinterSink {
  public:
    explicit PrinterPipe(std::string_view command,
                         std::chrono::milliseconds job_wait = std::chrono::seconds(10),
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
    std::chrono::milliseconds job_wait_;
    std::chrono::milliseconds exit_wait_;
    std::chrono::milliseconds waited_{0};  // by the current job
    int input_ = -1;                       // write end of the running job's pipe
    pid_t job_pid_ = -1;                   // the running job's command
    bool job_started_ = false;
    bool job_lost_ = false;
    std::vector<pid_t> still_running_;  // commands of earlier jobs not yet ended
    std::string error_;
};

}  // namespace kalvero
