#pragma once
// A program module: a part of the program kept in a shared library beside the executable
// (the window, GL and sound in kerbside-render.so, HTTP in kerbside-net.so), so a run
// that never draws or fetches never loads those libraries. A module is loaded on first
// need; as it loads, it installs its table of entry points with the part of the engine
// it serves. It uses the executable's own copy of the engine (the executable exports
// its symbols), so there is one core and one set of registries.

#include <filesystem>
#include <string>

namespace kb {

// The folder of the running executable.
std::filesystem::path programFolder();

// Loads `file` from the program's folder once (later calls do nothing). Returns false
// with the loader's reason, naming the file.
bool loadProgramModule(const std::string& file, std::string& error);

// As loadProgramModule, for a part that cannot go on without it: on failure prints
// the reason on standard error and ends the process with status 3. A broken
// installation is never taken for a run without a window or network.
void requireProgramModule(const std::string& file);

} // namespace kb
