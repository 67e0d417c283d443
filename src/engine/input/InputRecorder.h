#pragma once
// Writes the input of a run as an input script (--record FILE): the primary pointer's presses,
// releases and moves while held, at their screen points, and the keys that went down, each on
// the frame it reached the game. Replayed with --input, the same --seed and --size and the
// fixed frame time, the run takes the same course.

#include <fstream>
#include <stdexcept>
#include <string>

#include "engine/math/Vector.h"

namespace pb {

class Input;
class Log;

/// The recording could not be written; the message names the file.
class InputRecordError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

class InputRecorder {
  public:
    /// Creates `path` and writes its header: how to replay it. Throws InputRecordError.
    InputRecorder(const std::string& path, const std::string& replayFlags, Log& log);

    /// Writes what `input` saw this frame. Call once per frame after the events were read. A
    /// failed write is logged once, and recording stops.
    void Record(long long frame, const Input& input);

  private:
    void Line(long long frame, const char* kind, Vec2 point);

    std::string path_;
    Log& log_;
    std::ofstream out_;
    Vec2 lastWritten_{-1, -1};
    bool failed_ = false;
};

}  // namespace pb
