#include "engine/platform/Trace.h"

#include "engine/time/Time.h"

namespace pb {

bool Trace::Open(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "w");
    if (!f) return false;
    file_.reset(f);
    return true;
}

void Trace::Write(nlohmann::json record) {
    if (!file_) return;
    nlohmann::json line = {{"frame", time_.frameCount()}, {"time", time_.time()}};
    for (auto& [k, v] : record.items()) line[k] = v;
    std::string text = line.dump();
    std::fputs(text.c_str(), file_.get());
    std::fputc('\n', file_.get());
    std::fflush(file_.get());
}

void Trace::State(std::string_view machine, std::string_view state) {
    if (!file_) return;
    Write({{"kind", "state"}, {"machine", machine}, {"state", state}});
}

void Trace::Event(std::string_view name, const nlohmann::json& args) {
    if (!file_) return;
    Write({{"kind", "event"}, {"name", name}, {"args", args}});
}

}  // namespace pb
