#pragma once

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>

namespace kalvero {

// Print jobs into files: to `path` when one is given (each job appended), otherwise each
// job into the first kalvero-print-NNN.prn that does not exist yet. A file that cannot be
// written loses the job quietly, as a printer that is off line would.
class SdlPrinterFile {
public:
    explicit SdlPrinterFile(std::string path) : path_(std::move(path)) {}
    ~SdlPrinterFile() { end_job(); }
    SdlPrinterFile(const SdlPrinterFile&) = delete;
    SdlPrinterFile& operator=(const SdlPrinterFile&) = delete;

    void write(std::span<const std::uint8_t> bytes) {
        if (!file_ && !failed_) open_job();
        if (file_ && !bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), file_);
    }
    void end_job() {
        if (file_) std::fclose(file_);
        file_ = nullptr;
        failed_ = false;
    }

private:
    void open_job() {
        if (!path_.empty()) {
            file_ = std::fopen(path_.c_str(), "ab");
        } else {
            for (int n = 1; n <= 999 && !file_; ++n) {
                char name[32];
                std::snprintf(name, sizeof name, "kalvero-print-%03d.prn", n);
                file_ = std::fopen(name, "wbx");  // never overwrites a file
            }
        }
        failed_ = file_ == nullptr;
    }

    std::string path_;
    std::FILE* file_ = nullptr;
    bool failed_ = false;
};

}  // namespace kalvero
