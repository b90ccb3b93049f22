#include "platform/printer/printer_file.h"

#include <cerrno>
#include <cstring>

#include "platform/files/numbered_files.h"

namespace kalvero {

void PrinterFile::lose_job(std::string why) {
    if (!job_lost_) error_ = std::move(why);
    job_lost_ = true;
}

void PrinterFile::write(std::span<const std::uint8_t> bytes) {
    if (!file_ && !job_open_attempted_) open_job();
    if (!file_ || job_lost_ || bytes.empty()) return;
    if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size())
        lose_job("cannot write " + current_file_ + ": " + std::strerror(errno));
}

bool PrinterFile::end_job() {
    if (file_) {
        if (std::fflush(file_) != 0)
            lose_job("cannot write " + current_file_ + ": " + std::strerror(errno));
        // One named file stays open for the whole run; numbered files are one job each.
        if (path_.empty()) {
            if (std::fclose(file_) != 0)
                lose_job("cannot write " + current_file_ + ": " + std::strerror(errno));
            file_ = nullptr;
        }
    }
    const bool delivered = !job_lost_;
    job_open_attempted_ = false;
    job_lost_ = false;
    return delivered;
}

bool PrinterFile::finish() {
    if (path_.empty() || path_started_) return true;
    write({});
    return end_job();
}

PrinterFile::~PrinterFile() {
    end_job();
    if (file_) std::fclose(file_);
}

void PrinterFile::open_job() {
    job_open_attempted_ = true;
    if (!path_.empty()) {
        file_ = std::fopen(path_.c_str(), path_started_ ? "ab" : "wb");
        path_started_ = true;
        current_file_ = path_;
        if (!file_) lose_job("cannot write " + path_ + ": " + std::strerror(errno));
        return;
    }
    // A new file of its own for every job, never one that exists.
    const NumberedFiles files = create_numbered_files("kalvero-print", {"prn"});
    if (!files.ok()) {
        lose_job(files.error);
        return;
    }
    current_file_ = files.names[0];
    file_ = std::fopen(current_file_.c_str(), "wb");
    if (!file_) lose_job("cannot write " + current_file_ + ": " + std::strerror(errno));
}

}  // namespace kalvero
