#include "core/log.h"

#include <cstdio>
#include <mutex>

namespace kb {
namespace {

struct LogState {
    std::mutex mutex; // net transfers may log from their worker thread
    Log::Sink sink;
    bool echo = true;
    int errors = 0;
};

LogState& state() {
    static LogState s;
    return s;
}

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

} // namespace

namespace Log {

void write(LogLevel level, std::string_view message) {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    if (level == LogLevel::Error) ++s.errors;
    if (s.echo)
        std::fprintf(stderr, "[%s] %.*s\n", levelName(level), int(message.size()), message.data());
    if (s.sink) s.sink(level, message);
}

void record(LogLevel level, std::string_view message) {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    if (level == LogLevel::Error) ++s.errors;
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
    s.echo = echo;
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

} // namespace Log

LogCapture::LogCapture() {
    {
        LogState& s = state();
        std::lock_guard lock(s.mutex);
        previousEcho_ = s.echo;
        s.echo = false;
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
