#include "core/program_module.h"

#include "core/log.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <mutex>
#include <set>

namespace kb {

std::filesystem::path programFolder() {
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::current_path(ec) : exe.parent_path();
}

bool loadProgramModule(const std::string& file, std::string& error) {
    static std::mutex mutex;
    static std::set<std::string> loaded;
    std::lock_guard lock(mutex);
    if (loaded.contains(file)) return true;
    const std::filesystem::path path = programFolder() / file;
    // Kept loaded for the life of the process: the module's objects outlive any caller.
    if (!dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)) {
        const char* reason = dlerror();
        error = "cannot load the program module " + path.string() + ": " +
                (reason ? reason : "unknown reason");
        return false;
    }
    loaded.insert(file);
    return true;
}

void requireProgramModule(const std::string& file) {
    std::string error;
    if (loadProgramModule(file, error)) return;
    Log::record(LogLevel::Error, error);
    std::cerr << "kerbside: " << error << std::endl;
    std::fflush(nullptr);
    // Other threads may be running; no static destructor runs under them.
    std::_Exit(3);
}

} // namespace kb
