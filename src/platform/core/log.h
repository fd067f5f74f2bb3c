#pragma once
// The game's log: one line per event, with a level, written to stderr, to the run's log
// file and to an optional sink (a test that wants to see what was said).
// Logging is for events, never for the per-frame path; the outputs stay bounded when it
// is misused all the same: a line that repeats the one before is folded into a count,
// and the log file is rotated before it grows past its limit.

#include <cstdint>
#include <filesystem>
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
// Only to the log file and the sink, never echoed: for a line the run already printed itself.
void record(LogLevel level, std::string_view message);

// A sink sees every line after it is formatted, folded or not; returns the previous sink.
using Sink = std::function<void(LogLevel, std::string_view)>;
Sink setSink(Sink sink);
// Whether lines also go to stderr (on by default; tests and quiet runs turn it off).
void setEcho(bool echo);
// The number of Error lines written since the start (or the last reset).
int errorCount();
void resetErrorCount();

// The log file: lines are appended to `path`; when the next line would take it past the
// file limit, it becomes `path`.1 (replacing an older one) and `path` starts again empty.
// Returns false with a reason when the file cannot be opened.
bool attachFile(const std::filesystem::path& path, std::string& error);
void detachFile();
// The rotation limit in bytes (5 MB by default; tests set a small one).
constexpr std::uint64_t kDefaultFileLimit = 5u * 1024u * 1024u;
void setFileLimit(std::uint64_t bytes);
// Ends the folds in progress: a line that repeated gets its "… repeated N times" line now.
// Called when the file is detached and at exit.
void flush();

} // namespace Log

// Collects the log lines written while it lives, for tests that check what was said. It
// sees every line: folding is for stderr and the file, not for what tests count.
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
