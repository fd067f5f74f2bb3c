// The log's outputs: stderr and the log file each fold repeated lines, the file rotates at
// its limit, and the sink (tests) sees every line as it was written.
//
// [SECTION] Outputs: folding and rotation
// [SECTION] Writing lines
// [SECTION] The log file
// [SECTION] Capturing lines in tests

#include "core/log.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace kb {
namespace {

const char* levelName(LogLevel level) {
    switch (level) {
    case LogLevel::Info:
        return "info";
    case LogLevel::Warning:
        return "warning";
    case LogLevel::Error:
        return "error";
    }
    return "?";
}

// [SECTION] Outputs: folding and rotation

// One place lines are printed. A line equal to the one before (same level, same text) is
// only counted; the count is written when another line comes or at flush, so a failure
// repeated every frame costs one line, not thousands.
struct Output {
    std::FILE* file = nullptr;
    bool bracketed = false;     // stderr: "[info] text"; the log file: "info: text"
    bool rotates = false;       // the log file only
    std::filesystem::path path; // of the log file
    std::uint64_t bytes = 0;    // written to the file so far (counted, never asked of the disk)
    std::uint64_t limit = Log::kDefaultFileLimit;

    bool hasLast = false;
    LogLevel lastLevel = LogLevel::Info;
    std::string last;
    long long repeats = 0;

    void line(LogLevel level, std::string_view message) {
        if (!file) return;
        if (hasLast && level == lastLevel && message == last) {
            ++repeats;
            return;
        }
        endFold();
        print(level, message);
        hasLast = true;
        lastLevel = level;
        last.assign(message);
    }

    // A single repeat is the line once more; more are counted.
    void endFold() {
        if (repeats == 1) {
            print(lastLevel, last);
        } else if (repeats > 1) {
            char count[48];
            const int n = std::snprintf(count, sizeof count, "… repeated %lld times", repeats);
            print(lastLevel, std::string_view(count, std::size_t(n)));
        }
        repeats = 0;
    }

    void flush() {
        if (!file) return;
        endFold();
        hasLast = false;
    }

    // One formatted write, without building a string: a line logged during a frame
    // allocates nothing.
    void print(LogLevel level, std::string_view message) {
        const char* format = bracketed ? "[%s] %.*s\n" : "%s: %.*s\n";
        const std::uint64_t size =
            std::strlen(levelName(level)) + (bracketed ? 3 : 2) + message.size() + 1;
        if (rotates && bytes > 0 && bytes + size > limit && !rotate()) return;
        std::fprintf(file, format, levelName(level), int(message.size()), message.data());
        std::fflush(file); // the file holds what happened up to a crash
        bytes += size;
    }

    // The full file becomes path.1 (one old file kept) and path starts again.
    bool rotate() {
        std::fclose(file);
        file = nullptr;
        std::filesystem::path old = path;
        old += ".1";
        std::error_code ec;
        std::filesystem::rename(path, old, ec);
        if (ec) {
            // Writing on would let the file grow without bound, and truncating would lose
            // what it holds: the file stops here, and stderr says why.
            std::fprintf(stderr, "kerbside: cannot rotate the log %s (%s): it is not written on\n",
                         path.string().c_str(), ec.message().c_str());
            return false;
        }
        file = std::fopen(path.string().c_str(), "ab");
        bytes = 0;
        if (!file)
            std::fprintf(stderr, "kerbside: cannot start the log %s again (%s)\n",
                         path.string().c_str(), std::strerror(errno));
        return file != nullptr;
    }
};

struct LogState {
    std::mutex mutex; // net transfers may log from their worker thread
    Log::Sink sink;
    bool echo = true;
    int errors = 0;
    Output err;
    Output file;

    LogState() {
        err.file = stderr;
        err.bracketed = true;
        // The repeat check keeps a copy of the last line; room for most lines up front.
        err.last.reserve(1024);
        file.last.reserve(1024);
    }

    void setEcho(bool on) {
        if (echo && !on) err.flush(); // a fold on stderr ends before stderr goes quiet
        echo = on;
    }
    void closeFile() {
        file.flush();
        if (file.file) std::fclose(file.file);
        file.file = nullptr;
    }
};

void flushAtExit();

// Never destroyed: objects torn down at exit may still log. Its folds end at exit.
LogState& state() {
    static LogState* s = [] {
        auto* created = new LogState;
        std::atexit(flushAtExit);
        return created;
    }();
    return *s;
}

void flushAtExit() {
    Log::flush();
}

} // namespace

namespace Log {

// [SECTION] Writing lines

void write(LogLevel level, std::string_view message) {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    if (level == LogLevel::Error) ++s.errors;
    if (s.echo) s.err.line(level, message);
    s.file.line(level, message);
    if (s.sink) s.sink(level, message);
}

void record(LogLevel level, std::string_view message) {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    if (level == LogLevel::Error) ++s.errors;
    s.file.line(level, message);
    if (s.sink) s.sink(level, message);
}

void info(std::string_view message) {
    write(LogLevel::Info, message);
}
void warning(std::string_view message) {
    write(LogLevel::Warning, message);
}
void error(std::string_view message) {
    write(LogLevel::Error, message);
}

Sink setSink(Sink sink) {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    Sink previous = std::move(s.sink);
    s.sink = std::move(sink);
    return previous;
}

void setEcho(bool echo) {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    s.setEcho(echo);
}

int errorCount() {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    return s.errors;
}

void resetErrorCount() {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    s.errors = 0;
}

void flush() {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    s.err.flush();
    s.file.flush();
}

// [SECTION] The log file

bool attachFile(const std::filesystem::path& path, std::string& error) {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    s.closeFile();
    std::FILE* f = std::fopen(path.string().c_str(), "ab");
    if (!f) {
        error = std::strerror(errno);
        return false;
    }
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec); // once, at opening
    s.file.file = f;
    s.file.path = path;
    s.file.rotates = true;
    s.file.bytes = ec ? 0 : size;
    return true;
}

void detachFile() {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    s.closeFile();
}

void setFileLimit(std::uint64_t bytes) {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    s.file.limit = bytes;
}

} // namespace Log

// [SECTION] Capturing lines in tests

LogCapture::LogCapture() {
    {
        LogState& s = state();
        std::lock_guard lock(s.mutex);
        previousEcho_ = s.echo;
        s.setEcho(false);
    }
    previous_ = Log::setSink([this](LogLevel level, std::string_view message) {
        text_.append(levelName(level)).append(": ").append(message).append("\n");
        ++counts_[int(level)];
    });
}

LogCapture::~LogCapture() {
    Log::setSink(std::move(previous_));
    Log::setEcho(previousEcho_);
}

bool LogCapture::contains(std::string_view fragment) const {
    return text_.find(fragment) != std::string::npos;
}

int LogCapture::count(LogLevel level) const {
    return counts_[int(level)];
}

} // namespace kb
