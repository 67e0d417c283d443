#pragma once
// Optional trace file: one JSON object per line for every state change and game event.
// Cheap when off: callers test enabled() before building arguments.

#include <cstdio>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace pb {

class Time;

class Trace {
public:
    explicit Trace(const Time& time) : time_(time) {}
    /// Opens the trace file; false when it cannot be created.
    bool Open(const std::string& path);
    bool enabled() const { return static_cast<bool>(file_); }

    /// {"frame":N,"time":T,"kind":"state","machine":"Ball","state":"Punched"}
    void State(std::string_view machine, std::string_view state);
    /// {"frame":N,"time":T,"kind":"event","name":"GameEvent.OnLevelComplete","args":[true]}
    void Event(std::string_view name, const nlohmann::json& args = nlohmann::json::array());
    /// Any other record; "frame" and "time" are added.
    void Write(nlohmann::json record);

private:
    struct Closer {
        void operator()(std::FILE* f) const { if (f) std::fclose(f); }
    };
    const Time& time_;
    std::unique_ptr<std::FILE, Closer> file_;
};

}  // namespace pb
