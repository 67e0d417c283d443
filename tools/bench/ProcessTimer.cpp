/*
 * Spawns a program with its stderr on a pipe and reads that pipe until it closes, noting when the
 * marker first appears. It then reaps the child, which yields the exit time, the exit status and
 * the CPU time. The clock starts just before the spawn, so the cost of starting the process is
 * part of both times.
 */
#include "ProcessTimer.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>

extern char** environ;

namespace pb::bench {

namespace {
using Clock = std::chrono::steady_clock;
double MsSince(Clock::time_point t) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}
}  // namespace

ProcessTiming TimeProcess(const std::vector<std::string>& argv,
                          const std::vector<std::string>& environment, const std::string& marker) {
    ProcessTiming result;
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) env.emplace_back(*e);
    env.insert(env.end(), environment.begin(), environment.end());
    std::vector<char*> args, envp;
    // The pointers lead into argv and env, which must stay unchanged until posix_spawn has
    // returned.
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);

    int pipeFds[2];
    if (pipe(pipeFds) != 0) {
        result.failure = "cannot make a pipe";
        return result;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    pid_t pid = 0;
    Clock::time_point start = Clock::now();
    int spawned = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // The parent's copy of the write end has to go: while it is open, read would not report the
    // end of the stream and the loop below would hang.
    close(pipeFds[1]);
    if (spawned != 0) {
        close(pipeFds[0]);
        result.failure = std::string("cannot start ") + argv[0] + ": " + std::strerror(spawned);
        return result;
    }
    std::string seen;
    char buffer[4096];
    for (;;) {
        ssize_t n = read(pipeFds[0], buffer, sizeof buffer);
        if (n <= 0) break;
        // Zero means the marker has not been seen. Afterwards the output is still read, though not
        // kept, so the child cannot block on a full pipe.
        if (result.toMarkerMs == 0) {
            seen.append(buffer, static_cast<size_t>(n));
            if (seen.find(marker) != std::string::npos) result.toMarkerMs = MsSince(start);
            // Trims long output but keeps a tail as long as the marker, so one split between two
            // reads is still found.
            if (seen.size() > 65536) seen.erase(0, seen.size() - marker.size());
        }
    }
    close(pipeFds[0]);
    int status = 0;
    struct rusage usage {};
    // wait4 gives the usage of this one child, not a sum over earlier ones.
    wait4(pid, &status, 0, &usage);
    result.toExitMs = MsSince(start);
    result.cpuMs = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000.0 +
                   (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000.0;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        result.failure = argv[0] + std::string(" failed");
    } else if (result.toMarkerMs == 0) {
        result.failure = argv[0] + std::string(" never wrote \"") + marker + "\"";
    } else {
        result.ok = true;
    }
    return result;
}

}  // namespace pb::bench
