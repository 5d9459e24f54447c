#include "platform/os/shell.h"

#include <spawn.h>
#include <unistd.h>

extern char** environ;

namespace plat
{
bool shellOpen(const std::string& target)
{
    if (target.empty())
        return false;
    std::string program = "xdg-open";
    std::string argument = target;
    char* argv[] = {&program[0], &argument[0], nullptr};

    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // Its own session: the handler lives on when we exit or get a signal.
    // It is only reaped when we end, which is harmless for the few openings
    // a run makes (and leaves other code's waitpid calls alone).
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
    pid_t pid = 0;
    const int result = ::posix_spawnp(&pid, program.c_str(), nullptr, &attributes, argv, environ);
    posix_spawnattr_destroy(&attributes);
    return result == 0;
}
} // namespace plat
