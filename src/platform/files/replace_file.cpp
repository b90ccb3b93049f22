#include "platform/files/replace_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>

namespace kalvero {
namespace {

namespace fs = std::filesystem;

// As many links as the system itself follows in one name before it calls it a loop.
constexpr int kMaxLinks = 40;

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

// The name of the file `path` leads to once its symbolic links are followed, each target read
// from the link's own directory; `path` itself when it names no link. Nothing for a loop.
std::optional<std::string> followed_links(std::string path) {
    for (int hop = 0; hop < kMaxLinks; ++hop) {
        struct stat info {};
        if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
        std::error_code ec;
        const fs::path target = fs::read_symlink(path, ec);
        if (ec) return path;
        path = target.is_absolute() ? target.string()
                                    : (fs::path(path).parent_path() / target).string();
    }
    return std::nullopt;
}

// The temporary file lives beside the target, so that the rename stays on one file system
// and never copies; its name is short, so that it is valid wherever the target's is.
std::string temporary_pattern(const std::string& path) {
    const fs::path dir = fs::path(path).parent_path();
    const std::string name = ".kvz-save-XXXXXX";
    return dir.empty() ? name : (dir / name).string();
}

// The bytes into a new temporary file beside `path`, flushed, closed and renamed over it. `old`
// is the file there, whose permissions, owner and group the new one takes (as far as the
// system allows a user to give them away), or nothing. Returns 0 or the errno of the failure,
// after which the file at `path` is as it was.
int replace_through_temporary(const std::string& path, std::string_view bytes,
                              const struct stat* old) {
    std::string temporary = temporary_pattern(path);
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0) return errno;
    if (old && ::fchown(fd, old->st_uid, old->st_gid) != 0)
        (void)::fchown(fd, static_cast<uid_t>(-1), old->st_gid);  // the group alone, if it can
    int error = 0;
    // After the owner, which may clear the set-user and set-group bits.
    if (::fchmod(fd, old ? (old->st_mode & 07777) : default_file_mode()) != 0) error = errno;
    if (!error && !write_all(fd, bytes)) error = errno;
    if (!error && ::fsync(fd) != 0) error = errno;
    if (::close(fd) != 0 && !error) error = errno;
    if (!error && ::rename(temporary.c_str(), path.c_str()) != 0) error = errno;
    if (error) ::unlink(temporary.c_str());
    return error;
}

// The bytes through `fd`, open for writing, from the start; a regular file is then cut to
// their length and flushed to the disk. Returns 0 or the errno of the failure.
int write_in_place(int fd, std::string_view bytes, bool regular) {
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) return errno;
    if (!write_all(fd, bytes)) return errno;
    if (regular && ::ftruncate(fd, static_cast<off_t>(bytes.size())) != 0) return errno;
    if (regular && ::fsync(fd) != 0) return errno;
    return 0;
}

}  // namespace

OutputResult replace_file(const std::string& path, std::string_view bytes) {
    auto result = [&](int error) {
        return error == 0
                   ? OutputResult::success()
                   : OutputResult::failure("cannot write " + path + ": " + std::strerror(error));
    };
    const std::optional<std::string> target = followed_links(path);
    if (!target) return result(ELOOP);
    // Opening for writing, creating and cutting nothing, asks the system whether the user may
    // write what is there; without blocking, a named pipe nobody reads is refused at once.
    const int fd = ::open(target->c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        if (errno != ENOENT) return result(errno);
        return result(replace_through_temporary(*target, bytes, nullptr));
    }
    struct stat old {};
    int error = 0;
    if (::fstat(fd, &old) != 0) {
        error = errno;
    } else if (!S_ISREG(old.st_mode)) {
        error = write_in_place(fd, bytes, false);
    } else {
        error = replace_through_temporary(*target, bytes, &old);
        // A file the user may write where the directory refuses a new file or the rename (not
        // writable, or sticky and another user's file): in place, as an editor does.
        if (error == EACCES || error == EPERM) error = write_in_place(fd, bytes, true);
    }
    if (::close(fd) != 0 && error == 0) error = errno;
    return result(error);
}

int create_new_file(const std::string& path, std::string_view bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wbx");  // "x": fails on an existing file
    if (!f) return errno;
    const bool whole = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    const int error = errno;
    if (std::fclose(f) != 0 || !whole) {
        const int reason = whole ? errno : error;
        std::remove(path.c_str());
        return reason;
    }
    return 0;
}

}  // namespace kalvero
