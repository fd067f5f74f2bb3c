#pragma once
// What the fuzz targets share: a quiet log (a fuzzer runs millions of inputs, and each
// refusal is a log line) and a scratch folder of the process's own for the readers that
// take a path rather than text.

#include "core/log.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>
#include <unistd.h>

namespace kb::fuzz {

inline std::string_view text(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// Silences the log once per process; the targets call it on every input, it costs nothing.
inline void quietLog() {
    static const bool quiet = [] {
        Log::setEcho(false);
        return true;
    }();
    (void)quiet;
}

// A folder of this process's own under the system's temporary folder (/dev/shm when it
// exists, so that the file readers' inputs stay in memory), made on first use and emptied
// by the caller as it needs, removed at exit.
inline const std::filesystem::path& scratchFolder() {
    // Never destroyed, so that the clean-up at exit can still name it.
    static const std::filesystem::path* dir = [] {
        std::error_code ec;
        std::filesystem::path base = "/dev/shm";
        if (!std::filesystem::is_directory(base, ec)) base = std::filesystem::temp_directory_path();
        auto* d = new std::filesystem::path(base / ("kerbside-fuzz-" + std::to_string(::getpid())));
        std::filesystem::create_directories(*d);
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(scratchFolder(), ignored);
        });
        return d;
    }();
    return *dir;
}

inline void writeFile(const std::filesystem::path& file, std::string_view bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
}

} // namespace kb::fuzz
