// SPDX-License-Identifier: MIT
// Under ThreadSanitizer, the children a test starts through Qt are forked, not vforked.
//
// Qt 6.4 starts a child with clone(CLONE_VM | CLONE_VFORK): until it execs, the child runs
// in the parent's memory, and its calls into ThreadSanitizer's runtime (close, dup2, exec)
// change the parent's race bookkeeping, which then reports races that never happened in
// the parent's own threads. Qt 6.4 offers no way to ask for fork (its child-process
// modifier does not change the clone), so a test built with ThreadSanitizer carries this
// clone(), which Qt's library binds to before the C library's: a vfork-style clone becomes
// the sanitizer's own fork, with the process file descriptor Qt asked for made by
// pidfd_open. Every other clone goes to the C library unchanged. Other builds get nothing.
#include "sanitizers.h"

#if ZORVE_TEST_THREAD_SANITIZER

#include <cerrno>
#include <csignal>
#include <cstdarg>
#include <dlfcn.h>
#include <sched.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

extern "C" int clone(int (*function)(void *), void *stack, int flags, void *argument, ...)
{
    va_list extra;
    va_start(extra, argument);
    pid_t *const parentTid = va_arg(extra, pid_t *);
    void *const tls = va_arg(extra, void *);
    pid_t *const childTid = va_arg(extra, pid_t *);
    va_end(extra);

    constexpr int kVforkLike = CLONE_VM | CLONE_VFORK;
    if ((flags & kVforkLike) != kVforkLike || (flags & CLONE_THREAD) != 0) {
        using Clone = int (*)(int (*)(void *), void *, int, void *, ...);
        static const auto systemClone = reinterpret_cast<Clone>(dlsym(RTLD_NEXT, "clone"));
        return systemClone(function, stack, flags, argument, parentTid, tls, childTid);
    }
    const pid_t child = fork();
    if (child == 0)
        _exit(function(argument));
    if (child > 0 && (flags & CLONE_PIDFD) != 0) {
        const long descriptor = syscall(SYS_pidfd_open, child, 0);
        if (descriptor < 0) {
            const int cause = errno;
            kill(child, SIGKILL);
            waitpid(child, nullptr, 0);
            errno = cause;
            return -1;
        }
        *reinterpret_cast<int *>(parentTid) = int(descriptor);
    }
    return child;
}

#endif
