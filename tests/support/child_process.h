#pragma once

#include <grp.h>
#include <pwd.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>

namespace kalvero::testing {

// How a child run by run_in_child ended.
struct ChildOutcome {
    int code = -1;   // the exit code, or -1 when it did not exit
    int signal = 0;  // the signal that ended it, or 0
    [[nodiscard]] bool passed() const { return code == 0; }
    [[nodiscard]] std::string text() const {
        return signal != 0 ? "ended by signal " + std::to_string(signal)
                           : "exited " + std::to_string(code);
    }
};

// Runs `body` in a forked child that ends with what `body` returns. A child still running after
// `seconds` is ended by its alarm: a call that would block for ever fails instead of hanging the
// tests. The child shares the parent's memory as it was at the fork and leaves it untouched.
inline ChildOutcome run_in_child(const std::function<int()>& body, unsigned seconds = 10) {
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child < 0) return {};
    if (child == 0) {
        ::alarm(seconds);
        ::_exit(body());
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0) {
    }
    ChildOutcome outcome;
    if (WIFEXITED(status)) outcome.code = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) outcome.signal = WTERMSIG(status);
    return outcome;
}

// The user without privileges that file-permission tests run as: the current user when it is
// not root, else "nobody". `skip` says why there is none.
struct UnprivilegedUser {
    uid_t uid = 0;
    gid_t gid = 0;
    std::string skip;
};

inline UnprivilegedUser unprivileged_user() {
    if (::geteuid() != 0) return {::geteuid(), ::getegid(), {}};
    const passwd* nobody = ::getpwnam("nobody");
    if (!nobody) return {0, 0, "running as root and there is no user \"nobody\" to become"};
    if (nobody->pw_uid == 0) return {0, 0, "the user \"nobody\" is root here"};
    return {nobody->pw_uid, nobody->pw_gid, {}};
}

// In a child: becomes `user` for good (nothing to do when the process already is that user).
// False when the system does not allow it.
inline bool become(const UnprivilegedUser& user) {
    if (::geteuid() == user.uid) return true;
    return ::setgroups(0, nullptr) == 0 && ::setgid(user.gid) == 0 && ::setuid(user.uid) == 0 &&
           ::geteuid() == user.uid;
}

// Whether a child may become `user` here (a container may forbid setuid even to root).
inline bool can_become(const UnprivilegedUser& user) {
    return run_in_child([&] { return become(user) ? 0 : 1; }).passed();
}

}  // namespace kalvero::testing
