#pragma once
// The game's log: one line per event, with a level, written to stderr and to an
// optional sink (the log file of a run, or a test that wants to see what was said).
// Logging is for events, never for the per-frame path.

#include <functional>
#include <string>
#include <string_view>

namespace kb {

enum class LogLevel { Info, Warning, Error };

namespace Log {

void info(std::string_view message);
void warning(std::string_view message);
void error(std::string_view message);
void write(LogLevel level, std::string_view message);
// Only to the sink (the log file), never echoed: for a line the run already printed itself.
void record(LogLevel level, std::string_view message);

// A sink sees every line after it is formatted; returns the previous sink.
using Sink = std::function<void(LogLevel, std::string_view)>;
Sink setSink(Sink sink);
// Whether lines also go to stderr (on by default; tests and quiet runs turn it off).
void setEcho(bool echo);
// The number of Error lines written since the start (or the last reset).
int errorCount();
void resetErrorCount();

} // namespace Log

// Collects the log lines written while it lives, for tests that check what was said.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    bool contains(std::string_view fragment) const;
    int count(LogLevel level) const;
    const std::string& text() const { return text_; }

private:
    Log::Sink previous_;
    bool previousEcho_ = true;
    std::string text_;
    int counts_[3] = {0, 0, 0};
};

} // namespace kb
