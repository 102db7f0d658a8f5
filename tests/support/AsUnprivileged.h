#pragma once
// Runs a check in a child process that has given up root's right to ignore
// file permissions (as user and group 65534 when the tests run as root), so
// that permission cases are tested in every environment. Returns the check's
// result as the child's exit code (100 when the rights could not be dropped,
// 101 when the child did not end normally).
#include <functional>
#include <sys/wait.h>
#include <unistd.h>

namespace kavor::test {

inline int asUnprivileged(const std::function<int()> &check)
{
    const pid_t pid = fork();
    if (pid == 0) {
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))
            _exit(100);
        _exit(check());
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 101;
}

} // namespace kavor::test
