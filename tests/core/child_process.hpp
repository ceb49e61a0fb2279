// Child processes of a test, for steps that end a process (a kill at a
// chosen moment, a termination request) and for runs as another user.
#pragma once

#include <cstdlib>
#include <functional>
#include <grp.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace zanto::test {

// Runs `body` in a child process and waits for it: the child's exit status
// (the body's result), or minus the signal that ended it. The body must not
// use the test framework's checks; it reports through its result.
inline int RunInChild(const std::function<int()>& body) {
    const pid_t pid = ::fork();
    if (pid == 0) std::_Exit(body());
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid) return -1000;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
}

// The number of a process that has ended.
inline long GonePid() {
    const pid_t pid = ::fork();
    if (pid == 0) std::_Exit(0);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return static_cast<long>(pid);
}

// True when the test runs as the superuser, who may write any file: a
// child then takes on another user (BecomeAnotherUser) to meet files it may
// not write.
inline bool RunsAsSuperuser() { return ::geteuid() == 0; }

// In a child of a test run as the superuser: becomes the user "nobody"
// (65534). False when that failed.
inline bool BecomeAnotherUser() {
    if (!RunsAsSuperuser()) return true;
    return ::setgroups(0, nullptr) == 0 && ::setgid(65534) == 0 && ::setuid(65534) == 0;
}

}  // namespace zanto::test
