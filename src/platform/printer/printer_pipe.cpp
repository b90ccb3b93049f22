/*
 * Sends each print job to the standard input of a freshly started command and judges from the
 * command's behaviour whether the job was delivered. The first write of a job starts the command,
 * later writes feed a non-blocking pipe, and ending the job closes the pipe and waits a limited
 * time for an exit status. One time budget covers the waits for a full pipe and the wait for the
 * end. A lost job closes the pipe at once and swallows further writes until the job is ended,
 * which also clears the way for the next one.
 */
#include "platform/printer/printer_pipe.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <thread>

extern char** environ;

namespace kalvero {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// Sleeps between looks at the command are not shortened to fit, so a wait can overrun its deadline
// by about this much, plus the time the hook takes.
constexpr milliseconds kReapPoll{10};
// The longest single sleep of a wait, between two calls of the waiting hook.
constexpr milliseconds kWaitSlice{20};

std::string quoted(const std::vector<std::string>& words) {
    return "\"" + (words.empty() ? std::string() : words.front()) + "\"";
}

// A command that is gone makes write() fail with EPIPE instead of ending the program.
void ignore_broken_pipes() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGPIPE, &ignore, nullptr);
}

}  // namespace

// Runs of blanks count as one separator and quote characters are ordinary: a "b c" gives three
// words, the last two each with one quote mark. Blank input gives no words, which start_job()
// reports as a lost job.
std::vector<std::string> split_command(std::string_view command) {
    std::vector<std::string> words;
    std::size_t i = 0;
    auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (i < command.size()) {
        while (i < command.size() && blank(command[i])) ++i;
        const std::size_t start = i;
        while (i < command.size() && !blank(command[i])) ++i;
        if (i > start) words.emplace_back(command.substr(start, i - start));
    }
    return words;
}

PrinterPipe::PrinterPipe(std::string_view command, milliseconds job_wait, milliseconds exit_wait)
    : words_(split_command(command)), job_wait_(job_wait), exit_wait_(exit_wait) {
    ignore_broken_pipes();
}

PrinterPipe::~PrinterPipe() {
    if (job_started_) end_job();
    finish();
}

// Only the first reason of a job is kept, since later failures tend to follow from it. The text
// stays in error_ after the job ends.
void PrinterPipe::lose_job(std::string why) {
    if (!job_lost_) error_ = std::move(why);
    job_lost_ = true;
    close_input();
}

void PrinterPipe::close_input() {
    if (input_ >= 0) ::close(input_);
    input_ = -1;
}

void PrinterPipe::start_job() {
    job_started_ = true;
    waited_ = milliseconds{0};
    reap_finished();
    if (words_.empty()) {
        lose_job("no printer command given");
        return;
    }
    int fds[2];
    // Close-on-exec keeps the write end out of the command. If the command held a copy, it would
    // never see the end of its own input.
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        lose_job("cannot start printer command " + quoted(words_) + ": " + std::strerror(errno));
        return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The duplicate on standard input does not carry the close-on-exec flag, so it survives into
    // the command.
    posix_spawn_file_actions_adddup2(&actions, fds[0], STDIN_FILENO);
    // The command gets the default SIGPIPE back; ignoring it is this program's choice only.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);

    std::vector<char*> argv;
    for (std::string& w : words_) argv.push_back(w.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int rc = posix_spawnp(&pid, argv[0], &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    ::close(fds[0]);
    // Stored before the result is checked, so that lose_job() closes it when the start failed. In
    // that case job_pid_ stays -1 and end_job() has nothing to wait for.
    input_ = fds[1];
    if (rc != 0) {
        lose_job("cannot start printer command " + quoted(words_) + ": " + std::strerror(rc));
        return;
    }
    // Recorded before the pipe is made non-blocking: if that fails, end_job() still waits for the
    // command that is already running.
    job_pid_ = pid;
    const int flags = ::fcntl(input_, F_GETFL);
    if (flags < 0 || ::fcntl(input_, F_SETFL, flags | O_NONBLOCK) != 0)
        lose_job("cannot write to printer command " + quoted(words_) + ": " + std::strerror(errno));
}

// An empty span still starts the command, so a job without bytes is a run with empty input.
void PrinterPipe::write(std::span<const std::uint8_t> bytes) {
    if (!job_started_) start_job();
    if (input_ < 0) return;
    const std::uint8_t* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(input_, p, left);
        if (n > 0) {
            p += n;
            left -= static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
            lose_job("printer command " + quoted(words_) +
                     " stopped taking bytes: " + std::strerror(errno));
            return;
        }
        // The pipe is full: wait for the command to read, within the job's time.
        if (waited_ >= job_wait_) {
            lose_job("printer command " + quoted(words_) + " did not take the job in " +
                     std::to_string(job_wait_.count()) + " ms");
            return;
        }
        // The wait is cut to what is left: with 10 ms of the job's time remaining, the poll lasts
        // 10 ms and not a whole slice. The hook runs after the clock is read, so its own time is
        // not charged to the job.
        const auto before = Clock::now();
        pollfd pfd{input_, POLLOUT, 0};
        ::poll(&pfd, 1, static_cast<int>(std::min(job_wait_ - waited_, kWaitSlice).count()));
        waited_ += std::chrono::duration_cast<milliseconds>(Clock::now() - before);
        while_waiting();
    }
}

bool PrinterPipe::end_job() {
    if (!job_started_) return true;  // nothing was sent: no command runs
    // Closing comes before the wait because a command that reads to the end of its input would
    // otherwise not finish.
    close_input();
    if (job_pid_ > 0) {
        const pid_t pid = job_pid_;
        job_pid_ = -1;
        // With the default limits, a job that waited 7 s on a full pipe leaves 3 s for the exit,
        // and one that waited 2 s gets the full 5 s. The last poll may overshoot the budget, hence
        // the floor of zero.
        const milliseconds left = std::max(milliseconds{0}, job_wait_ - waited_);
        if (!wait_for_command(pid, std::min(exit_wait_, left)) && !job_lost_) job_lost_ = true;
    }
    const bool delivered = !job_lost_;
    job_started_ = false;
    job_lost_ = false;
    return delivered;
}

// The status is checked before the deadline, so even a limit of zero gets one look. A command
// still running at the deadline is remembered for reap_finished() and counts as true, which does
// not undo an earlier loss.
bool PrinterPipe::wait_for_command(pid_t pid, milliseconds limit) {
    const auto deadline = Clock::now() + limit;
    for (;;) {
        int status = 0;
        const pid_t r = ::waitpid(pid, &status, WNOHANG);
        if (r == pid) {
            if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return true;
            // A job already lost keeps its first reason, though the result is still false.
            if (!job_lost_)
                error_ = "printer command " + quoted(words_) +
                         (WIFEXITED(status)
                              ? " ended with status " + std::to_string(WEXITSTATUS(status))
                              : " was ended by signal " + std::to_string(WTERMSIG(status)));
            return false;
        }
        if (r < 0 && errno != EINTR) return true;  // not ours to wait for any more
        if (Clock::now() >= deadline) {
            still_running_.push_back(pid);
            return true;
        }
        std::this_thread::sleep_for(kReapPoll);
        while_waiting();
    }
}

// Collects commands that have ended since their job, so that they do not stay behind as zombies.
// It never blocks, and a pid that can no longer be waited for is dropped as well.
void PrinterPipe::reap_finished() {
    std::erase_if(still_running_, [](pid_t pid) {
        int status = 0;
        const pid_t r = ::waitpid(pid, &status, WNOHANG);
        return r == pid || (r < 0 && errno != EINTR);
    });
}

bool PrinterPipe::finish() {
    // Each job had its wait already: commands still running are left to finish by themselves.
    reap_finished();
    still_running_.clear();
    return true;
}

}  // namespace kalvero
