/*
 * Writes trace records as lines of JSON, each stamped with the frame number and time read from
 * time_ at the moment of writing. The public writers do nothing until Open has succeeded, and all
 * records end in WriteLine.
 */
#include "engine/platform/Trace.h"

#include "engine/time/Time.h"

namespace pb {

bool Trace::Open(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "w");
    if (!f) return false;
    // Replaces and closes a file opened earlier; a failed open leaves that one in use.
    file_.reset(f);
    return true;
}

void Trace::State(std::string_view machine, std::string_view state) {
    if (!file_) return;
    Json line = {{"frame", time_.frameCount()},
                 {"time", time_.time()},
                 {"kind", "state"},
                 {"machine", machine},
                 {"state", state}};
    WriteLine(line);
}

// Has no check for an open file of its own: Event makes it before building args.
void Trace::WriteEvent(std::string_view name, Json args) {
    Json line = {{"frame", time_.frameCount()},
                 {"time", time_.time()},
                 {"kind", "event"},
                 {"name", name},
                 {"args", std::move(args)}};
    WriteLine(line);
}

void Trace::Write(const Json& record) {
    if (!file_) return;
    Json line = {{"frame", time_.frameCount()}, {"time", time_.time()}};
    // The stamp wins over the record's own "frame" and "time".
    for (auto& [key, value] : record.items())
        if (key != "frame" && key != "time") line[key] = value;
    WriteLine(line);
}

void Trace::WriteLine(const Json& line) {
    // Flushed per line: a run that crashes still leaves the trace up to the crash.
    std::string text = line.dump();
    text += '\n';
    std::fwrite(text.data(), 1, text.size(), file_.get());
    std::fflush(file_.get());
}

}  // namespace pb
