/*
 * Reads a bounded prefix of a file through a raw descriptor. The type is checked on the descriptor
 * already open, so the file checked is the file read.
 */
#include "common/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace kalvero {

std::optional<std::string> read_regular_file(const std::string& path, std::size_t max_bytes) {
    // Opening without blocking: a named pipe nobody writes would otherwise hold the open.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return std::nullopt;
    }
    std::string bytes;
    char buffer[4096];
    while (bytes.size() < max_bytes) {
        const std::size_t want = std::min(sizeof buffer, max_bytes - bytes.size());
        const ssize_t got = ::read(fd, buffer, want);
        // A read interrupted by a signal is tried again; end of file leaves the loop with the
        // bytes gathered.
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(fd);
    return bytes;
}

}  // namespace kalvero
