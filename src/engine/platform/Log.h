#pragma once
// The engine log: debug, warning and error lines. Every line goes to stderr as
// "[debug] ...", "[warning] ..." or "[error] ..."; a file sink and capture sinks can be added.

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace pb {

enum class LogLevel { Debug, Warning, Error };

std::string_view LogLevelName(LogLevel level);

struct LogLine {
    LogLevel level;
    std::string text;
};

class Log {
  public:
    Log();
    ~Log();
    Log(const Log&) = delete;
    Log& operator=(const Log&) = delete;

    void Debug(std::string_view text) { Write(LogLevel::Debug, text); }
    void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
    void Error(std::string_view text) { Write(LogLevel::Error, text); }
    void Write(LogLevel level, std::string_view text);

    /// Also writes every following line to the file, which starts empty (one run's log);
    /// returns false (and logs an error) when it cannot be created.
    bool OpenFile(const std::string& path);
    /// Turns the stderr copy off or on (tests that check their own output turn it off).
    void SetStderr(bool on) { toStderr_ = on; }

    using Sink = std::function<void(const LogLine&)>;
    /// Adds a sink; the returned id removes it.
    int AddSink(Sink sink);
    void RemoveSink(int id);

  private:
    struct FileCloser {
        void operator()(std::FILE* f) const {
            if (f) std::fclose(f);
        }
    };
    bool toStderr_ = true;
    std::unique_ptr<std::FILE, FileCloser> file_;
    std::vector<std::pair<int, Sink>> sinks_;
    int nextSinkId_ = 1;
};

/// Collects the lines written to a log while it lives (for tests).
class LogCapture {
  public:
    explicit LogCapture(Log& log);
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogLine>& Lines() const { return lines_; }
    bool Contains(std::string_view text) const;
    bool Contains(LogLevel level, std::string_view text) const;
    int Count(LogLevel level) const;
    void Clear() { lines_.clear(); }

  private:
    Log& log_;
    int id_;
    std::vector<LogLine> lines_;
};

}  // namespace pb
