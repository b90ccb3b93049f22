/*
 * Writes print jobs through C stdio, opening a file only when a job's first write arrives. file_
 * tells whether one is open, and job_failed_ carries a failure until end_job resets it. Failures
 * become text in error_.
 */
#include "platform/printer_file.h"

#include <cerrno>
#include <cstring>

namespace kalvero {

void PrinterFile::write(std::span<const std::uint8_t> bytes) {
    // After a failed open, job_failed_ keeps the job's later writes from trying again, so they are
    // dropped below.
    if (!file_ && !job_failed_) open_job();
    if (!file_ || bytes.empty()) return;
    if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) {
        error_ = "cannot write " + current_file_ + ": " + std::strerror(errno);
        job_failed_ = true;
    }
}

void PrinterFile::end_job() {
    if (file_) {
        if (std::fflush(file_) != 0 && error_.empty())
            error_ = "cannot write " + current_file_ + ": " + std::strerror(errno);
        // One named file stays open for the whole run; numbered files are one job each.
        if (path_.empty()) {
            std::fclose(file_);
            file_ = nullptr;
        }
    }
    job_failed_ = false;
}

PrinterFile::~PrinterFile() {
    end_job();
    // Only a named file can still be open here, as end_job closes numbered ones.
    if (file_) std::fclose(file_);
}

void PrinterFile::open_job() {
    if (!path_.empty()) {
        file_ = std::fopen(path_.c_str(), path_started_ ? "ab" : "wb");
        path_started_ = true;
        current_file_ = path_;
        if (!file_) error_ = "cannot write " + path_ + ": " + std::strerror(errno);
    } else {
        // A taken name moves the loop on, while another failure ends it: with 001 and 002 present,
        // n = 3 creates kalvero-print-003.prn.
        for (int n = 1; n <= kMaxNumberedFiles && !file_; ++n) {
            char name[32];
            std::snprintf(name, sizeof name, "kalvero-print-%03d.prn", n);
            file_ = std::fopen(name, "wbx");  // "x": fails on an existing file
            if (file_) {
                current_file_ = name;
            } else if (errno != EEXIST) {
                error_ = std::string("cannot write ") + name + ": " + std::strerror(errno);
                break;
            }
        }
        if (!file_ && error_.empty()) error_ = "no free kalvero-print-NNN.prn name left";
    }
    job_failed_ = file_ == nullptr;
}

}  // namespace kalvero
