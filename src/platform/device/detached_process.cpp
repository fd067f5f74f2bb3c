/*
 * Starts a child process and hands its pid to a detached thread that blocks in waitpid. When that
 * thread cannot be created, the pid goes into a mutex-guarded list instead, which the next launch
 * sweeps before it spawns anything.
 */
#include "device/detached_process.h"

#include "core/log.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

extern char** environ;

namespace kb {
namespace {

// Children whose reaper thread could not be started; reaped without blocking at the
// next launch instead.
std::mutex gUnreapedMutex;
std::vector<pid_t> gUnreaped;

void reapFinishedStragglers() {
    std::lock_guard lock(gUnreapedMutex);
    // waitpid gives 0 while the child still runs, so only those pids stay; a reaped child or an
    // error such as "no such child" removes the entry.
    std::erase_if(gUnreaped, [](pid_t pid) { return ::waitpid(pid, nullptr, WNOHANG) != 0; });
}

void reapWhenDone(pid_t pid) {
    try {
        std::thread([pid] {
            while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
            }
        }).detach();
    } catch (const std::system_error&) {
        std::lock_guard lock(gUnreapedMutex);
        gUnreaped.push_back(pid);
    }
}

} // namespace

int launchDetached(const char* program, const std::string& argument) {
    reapFinishedStragglers();
    // posix_spawnp takes non-const argv; the strings outlive the call.
    std::string programCopy = program;
    std::string argumentCopy = argument;
    char* argv[] = {programCopy.data(), argumentCopy.data(), nullptr};
    pid_t pid = -1;
    // posix_spawnp returns the error number itself instead of setting errno, so strerror gets
    // `error`.
    const int error = ::posix_spawnp(&pid, program, nullptr, nullptr, argv, environ);
    if (error != 0) {
        Log::warning(std::string("device: could not start ") + program + ": " +
                     std::strerror(error));
        return -1;
    }
    reapWhenDone(pid);
    return int(pid);
}

} // namespace kb
