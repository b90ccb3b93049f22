#pragma once

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>

namespace kalvero {

// Where printed bytes go. With a path, every byte of the run goes to that one file, job
// after job (the file is started afresh by the run's first job). Without one, each print job
// goes to a new kalvero-print-NNN.prn in the current directory, the first number whose file
// does not exist yet; an existing file is never overwritten. A file that cannot be written
// loses the job as a printer that is off line would; `error` then says why.
class PrinterFile {
  public:
    explicit PrinterFile(std::string path = {}) : path_(std::move(path)) {}
    ~PrinterFile();
    PrinterFile(const PrinterFile&) = delete;
    PrinterFile& operator=(const PrinterFile&) = delete;

    // Starts a job (opening its file) if none is open; an empty span only opens it.
    void write(std::span<const std::uint8_t> bytes);
    // Ends the current job: its file is closed (numbered files) or flushed (one path).
    void end_job();

    [[nodiscard]] const std::string& error() const { return error_; }
    // The file the current or last job went to.
    [[nodiscard]] const std::string& current_file() const { return current_file_; }

    static constexpr int kMaxNumberedFiles = 99999;

  private:
    void open_job();

    std::string path_;
    std::FILE* file_ = nullptr;
    bool job_failed_ = false;
    bool path_started_ = false;
    std::string error_;
    std::string current_file_;
};

}  // namespace kalvero
