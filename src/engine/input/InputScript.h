#pragma once
// Scripted input for headless runs (--input FILE): one event per line, "#" starts a comment.
//   FRAME press [X Y]              the primary pointer goes down / comes up, at a screen point
//   FRAME release [X Y]            (pixels, top left); without one where the pointer last was,
//                                  at first the screen centre
//   FRAME move X Y                 the pointer moves (a drag while held)
//   FRAME tap X Y                  press and release at a screen point
//   FRAME key NAME                 a key goes down (SDL key name: R, Space, Left Shift...)
//   FRAME button HANDLER [PATH]    a tap on the active button bound to HANDLER
// FRAME is the frame number as the trace writes it: the first frame is 1.

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/Input.h"
#include "engine/math/Vector.h"

namespace pb {

class Log;

/// A script that cannot be read or has a malformed line; the message names file and line.
class InputScriptError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

struct ScriptedEvent {
    enum class Kind { Press, Release, Move, Tap, Key, Button };
    long long frame = 0;
    Kind kind = Kind::Press;
    bool hasPoint = false;  ///< Press and Release with a point; always for Move and Tap
    Vec2 point{};
    KeyCode key = 0;      ///< Key
    std::string handler;  ///< Button
    std::string path;     ///< Button; empty: any button bound to the handler
    int line = 0;
};

class InputScript {
  public:
    /// Scripts larger than this are refused (a long recorded run is a few hundred kilobytes).
    static constexpr std::size_t kMaxFileBytes = 4u << 20;

    /// Parses a script. Key names are checked, so the engine must be running. Throws
    /// InputScriptError naming `file` and the line.
    static InputScript Parse(std::string_view text, const std::string& file);
    /// Reads and parses a script file. Throws InputScriptError, also for a folder, a device or
    /// a file over kMaxFileBytes.
    static InputScript Load(const std::string& path);

    /// Feeds the events of frame `frame` into `input`, in file order. A button event that
    /// finds no active button is written to `log` as an error. Call once per frame, frames
    /// ascending.
    void Feed(long long frame, Input& input, Log& log);

    const std::vector<ScriptedEvent>& events() const { return events_; }
    const std::string& file() const { return file_; }
    /// Every event has been fed.
    bool finished() const { return next_ >= events_.size(); }

  private:
    std::string file_;
    std::vector<ScriptedEvent> events_;  // sorted by frame, file order within a frame
    size_t next_ = 0;
    bool moved_ = false;  // a tap has set the scripted pointer position
    Vec2 position_{};
};

}  // namespace pb
