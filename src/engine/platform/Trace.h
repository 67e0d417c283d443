#pragma once
// Optional trace file (--trace): one JSON object per line for every state change and game
// event, keys in this order:
//   {"frame":N,"time":T,"kind":"state","machine":"Ball","state":"Punched"}
//   {"frame":N,"time":T,"kind":"event","name":"GameEvent.OnLevelComplete","args":[true]}
// N is the frame number (the first frame is 1), T the scaled game time in seconds.
// Cheap when off: State and Event return at once and build nothing.

#include <cstdio>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace pb {

class Time;

class Trace {
  public:
    using Json = nlohmann::ordered_json;

    explicit Trace(const Time& time) : time_(time) {}
    /// Opens (truncates) the trace file; false when it cannot be created.
    bool Open(const std::string& path);
    bool enabled() const { return static_cast<bool>(file_); }

    /// A state machine entered `state` (the enumeration name).
    void State(std::string_view machine, std::string_view state);
    /// An event was raised; `args` are its arguments (anything nlohmann::json can hold).
    template <class... Args>
    void Event(std::string_view name, const Args&... args) {
        if (!file_) return;
        WriteEvent(name, Json::array({Json(args)...}));
    }
    /// Any other record: "frame" and "time" come first, then its own keys in order.
    void Write(const Json& record);

  private:
    struct Closer {
        void operator()(std::FILE* f) const {
            if (f) std::fclose(f);
        }
    };
    void WriteEvent(std::string_view name, Json args);
    void WriteLine(const Json& line);

    const Time& time_;
    std::unique_ptr<std::FILE, Closer> file_;
};

}  // namespace pb
