/*
 * Sends each log line to stderr, to an optional file and then to the registered sinks. Debug,
 * Warning and Error all go through Write, so a new destination belongs there. LogCapture is itself
 * a sink: it registers on construction, keeps copies of the lines and unregisters on destruction.
 * Nothing here takes a lock, so threads must not share a Log without their own.
 */
#include "engine/platform/Log.h"

#include <algorithm>

namespace pb {

std::string_view LogLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Debug:
            return "debug";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    // Reached only by a value outside the enumerators, which is then labelled an error.
    return "error";
}

Log::Log() = default;
Log::~Log() = default;

void Log::Write(LogLevel level, std::string_view text) {
    std::string_view name = LogLevelName(level);
    if (toStderr_) {
        std::fprintf(stderr, "[%.*s] %.*s\n", static_cast<int>(name.size()), name.data(),
                     static_cast<int>(text.size()), text.data());
    }
    if (file_) {
        std::fprintf(file_.get(), "[%.*s] %.*s\n", static_cast<int>(name.size()), name.data(),
                     static_cast<int>(text.size()), text.data());
        // Flushed per line, so a crash cannot lose lines still in the stdio buffer.
        std::fflush(file_.get());
    }
    if (!sinks_.empty()) {
        LogLine line{level, std::string(text)};
        // Copy: a sink may remove itself.
        auto sinks = sinks_;
        for (auto& [id, sink] : sinks) sink(line);
    }
}

bool Log::OpenFile(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "w");
    if (!f) {
        // Logged before file_ changes: a file opened earlier stays in use and gets this line too.
        Error("cannot open the log file " + path);
        return false;
    }
    file_.reset(f);
    return true;
}

int Log::AddSink(Sink sink) {
    int id = nextSinkId_++;
    sinks_.emplace_back(id, std::move(sink));
    return id;
}

void Log::RemoveSink(int id) {
    std::erase_if(sinks_, [id](const auto& s) { return s.first == id; });
}

LogCapture::LogCapture(Log& log) : log_(log) {
    // The sink holds this, so it must be removed before the capture dies.
    id_ = log_.AddSink([this](const LogLine& line) { lines_.push_back(line); });
}

LogCapture::~LogCapture() { log_.RemoveSink(id_); }

bool LogCapture::Contains(std::string_view text) const {
    return std::any_of(lines_.begin(), lines_.end(),
                       [&](const LogLine& l) { return l.text.find(text) != std::string::npos; });
}

bool LogCapture::Contains(LogLevel level, std::string_view text) const {
    return std::any_of(lines_.begin(), lines_.end(), [&](const LogLine& l) {
        return l.level == level && l.text.find(text) != std::string::npos;
    });
}

int LogCapture::Count(LogLevel level) const {
    return static_cast<int>(std::count_if(lines_.begin(), lines_.end(),
                                          [&](const LogLine& l) { return l.level == level; }));
}

}  // namespace pb
