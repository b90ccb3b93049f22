#include "platform/printer/printer_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/files/numbered_files.h"

namespace kalvero {
namespace {

std::string write_error(const std::string& name, int error) {
    if (error == ENXIO) return "cannot write " + name + ": nothing reads the named pipe";
    return "cannot write " + name + ": " + std::strerror(error);
}

// The size of the regular file behind `file`, or -1 for anything else (a pipe, a device).
off_t regular_size(std::FILE* file) {
    struct stat info {};
    if (::fstat(::fileno(file), &info) != 0 || !S_ISREG(info.st_mode)) return -1;
    return info.st_size;
}

}  // namespace

void PrinterFile::lose_job(std::string why) {
    if (!job_lost_) error_ = std::move(why);
    job_lost_ = true;
}

void PrinterFile::write(std::span<const std::uint8_t> bytes) {
    if (!job_open_attempted_) start_job();
    if (!file_ || job_lost_ || bytes.empty()) return;
    if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size())
        lose_job(write_error(current_file_, errno));
}

bool PrinterFile::end_job() {
    if (file_ && !job_lost_ && std::fflush(file_) != 0) lose_job(write_error(current_file_, errno));
    if (job_lost_) {
        drop_lost_job();
    } else if (file_ && path_.empty()) {
        // Numbered files are one job each; one named file stays open for the whole run.
        const bool closed = std::fclose(file_) == 0;
        file_ = nullptr;
        if (closed) {
            created_file_ = false;
        } else {
            lose_job(write_error(current_file_, errno));
            drop_lost_job();
        }
    }
    const bool delivered = !job_lost_;
    job_open_attempted_ = false;
    job_lost_ = false;
    return delivered;
}

void PrinterFile::drop_lost_job() {
    // What a lost job wrote goes with it, as if it had never started: a numbered file is
    // removed, a named regular file is cut back to the jobs delivered before it.
    if (file_) {
        const int fd = ::dup(::fileno(file_));
        std::fclose(file_);  // what is still buffered may be written or not: it is cut off below
        file_ = nullptr;
        if (fd >= 0) {
            if (!path_.empty() && job_start_ >= 0) (void)::ftruncate(fd, job_start_);
            ::close(fd);
        }
    }
    if (path_.empty() && created_file_) std::remove(current_file_.c_str());
    created_file_ = false;
}

bool PrinterFile::finish() {
    if (path_.empty() || path_started_) return true;
    // A run that printed nothing leaves a named pipe or a device alone: it is opened only for a
    // job. A regular file, or none yet, is started afresh, so that it says nothing was printed.
    struct stat info {};
    if (::stat(path_.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) return true;
    write({});
    return end_job();
}

PrinterFile::~PrinterFile() {
    end_job();
    if (file_) std::fclose(file_);
}

void PrinterFile::start_job() {
    job_open_attempted_ = true;
    if (!file_) open_job();
    // Where the job begins in a named regular file, so that a lost job can be cut off again.
    job_start_ = file_ && !path_.empty() ? regular_size(file_) : -1;
}

void PrinterFile::open_job() {
    if (!path_.empty()) {
        current_file_ = path_;
        // Never blocking on a named pipe without a reader: the job is lost at once instead.
        const bool append = path_started_;
        path_started_ = true;
        const int flags =
            O_WRONLY | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | (append ? O_APPEND : O_TRUNC);
        const int fd = ::open(path_.c_str(), flags, 0666);
        if (fd < 0) return lose_job(write_error(path_, errno));
        const int status = ::fcntl(fd, F_GETFL);
        if (status < 0 || ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK) != 0 ||
            !(file_ = ::fdopen(fd, append ? "ab" : "wb"))) {
            lose_job(write_error(path_, errno));
            ::close(fd);
        }
        return;
    }
    // A new file of its own for every job, never one that exists.
    const NumberedFiles files = create_numbered_files("kalvero-print", {"prn"});
    if (!files.ok()) return lose_job(files.error);
    current_file_ = files.names[0];
    created_file_ = true;
    file_ = std::fopen(current_file_.c_str(), "wb");
    if (!file_) lose_job(write_error(current_file_, errno));
}

}  // namespace kalvero
