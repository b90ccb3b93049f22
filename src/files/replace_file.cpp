#include "files/replace_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace kalvero {
namespace {

ReplaceResult failure(const std::string& what) {
    return {false, what + ": " + std::strerror(errno)};
}

// The permissions a file created now would get: 0666 less the process's umask.
mode_t default_file_mode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// Every byte, through short writes and interrupted calls.
bool write_all(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) {
            errno = EIO;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// The temporary file lives beside the target, so that the rename stays on one file system
// and never copies; its name is short, so that it is valid wherever the target's is.
std::string temporary_pattern(const std::string& path) {
    const std::filesystem::path dir = std::filesystem::path(path).parent_path();
    const std::string name = ".kvz-save-XXXXXX";
    return dir.empty() ? name : (dir / name).string();
}

}  // namespace

ReplaceResult replace_file(const std::string& path, std::string_view bytes) {
    std::string temporary = temporary_pattern(path);
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0) return failure("cannot create a file beside " + path);

    // From here on every way out removes the temporary file unless it became `path`.
    auto abandon = [&](const std::string& what) {
        ReplaceResult r = failure(what);
        ::close(fd);
        ::unlink(temporary.c_str());
        return r;
    };

    struct stat old {};
    const mode_t mode = ::stat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode)
                            ? (old.st_mode & 07777)
                            : default_file_mode();
    if (::fchmod(fd, mode) != 0) return abandon("cannot set the permissions of " + temporary);
    if (!write_all(fd, bytes)) return abandon("cannot write " + temporary);
    if (::fsync(fd) != 0) return abandon("cannot flush " + temporary);
    if (::close(fd) != 0) {
        ReplaceResult r = failure("cannot close " + temporary);
        ::unlink(temporary.c_str());
        return r;
    }
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        ReplaceResult r = failure("cannot rename " + temporary + " to " + path);
        ::unlink(temporary.c_str());
        return r;
    }
    return {};
}

}  // namespace kalvero
