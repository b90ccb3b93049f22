#pragma once

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>

#include "platform/printer/printer_sink.h"

namespace kalvero {

// Where printed bytes go. With a path, every byte of the run goes to that one file, job
// after job (a regular file is started afresh by the run's first job, or at the end of a run
// that printed nothing; a named pipe or a device is opened only for a job, and a named pipe
// that nobody reads loses the job at once). Without one, each print job goes to a new
// kalvero-print-NNN.prn in the current directory, the first number whose file does not exist
// yet; an existing file is never overwritten. A file that cannot be written loses the job as a
// printer that is off line would; `error` then says why. A lost job leaves nothing of itself:
// its numbered file is removed, and a named regular file is cut back to where the job began.
class PrinterFile final : public PrinterSink {
  public:
    explicit PrinterFile(std::string path = {}) : path_(std::move(path)) {}
    ~PrinterFile() override;
    PrinterFile(const PrinterFile&) = delete;
    PrinterFile& operator=(const PrinterFile&) = delete;

    // Starts a job (opening its file) if none is open; an empty span only opens it.
    void write(std::span<const std::uint8_t> bytes) override;
    // Ends the current job: its file is closed (numbered files) or flushed (one path).
    bool end_job() override;
    // A named file exists after the run even when nothing was printed.
    bool finish() override;

    [[nodiscard]] const std::string& error() const override { return error_; }
    // The file the current or last job went to.
    [[nodiscard]] const std::string& current_file() const { return current_file_; }

  private:
    void start_job();
    void open_job();
    void lose_job(std::string why);
    void drop_lost_job();

    std::string path_;
    std::FILE* file_ = nullptr;
    bool job_open_attempted_ = false;
    bool job_lost_ = false;
    bool path_started_ = false;
    bool created_file_ = false;  // the current numbered file was made for this job
    long long job_start_ = -1;   // the job's first byte in a named regular file, or -1
    std::string error_;
    std::string current_file_;
};

}  // namespace kalvero
