#pragma once
// Starting a helper program (the desktop's page opener) without waiting for it and
// without leaving a zombie behind: the child is started with posix_spawnp, never through
// a shell, so an argument is passed as one literal word whatever characters it holds,
// and a detached thread reaps it whenever it exits.

#include <string>

namespace kb {

// Starts `program` (looked up on PATH) with the single argument `argument`. Returns the
// child's process id, or -1 when it could not be started (the reason is logged).
int launchDetached(const char* program, const std::string& argument);

} // namespace kb
