/*
 * Turns the Input state of each frame into script lines: a frame number, an event word, and a
 * rounded point or a key name. Record reads the flags for this frame, so it must run before
 * Input::EndFrame clears them. Line remembers the last point written, which lets Record leave out
 * moves that would not change the text.
 */
#include "engine/input/InputRecorder.h"

#include <cmath>
#include <stdexcept>

#include "engine/input/Input.h"
#include "engine/platform/Log.h"

namespace pb {

namespace {

// Rounds to the nearest whole pixel, halves away from zero: 10.4 gives 10 and 10.5 gives 11.
long Pixel(float v) { return std::lround(v); }

}  // namespace

InputRecorder::InputRecorder(const std::string& path, const std::string& replayFlags, Log& log)
    : path_(path), log_(log), out_(path, std::ios::trunc) {
    if (!out_) throw InputRecordError(path + ": cannot write the recording");
    out_ << "# Input recorded by parbounce. Replay it with:\n"
         << "#   parbounce --headless " << replayFlags << " --input " << path << "\n";
    out_.flush();
}

void InputRecorder::Line(long long frame, const char* kind, Vec2 point) {
    out_ << frame << ' ' << kind << ' ' << Pixel(point.x) << ' ' << Pixel(point.y) << '\n';
    lastWritten_ = {static_cast<float>(Pixel(point.x)), static_cast<float>(Pixel(point.y))};
}

void InputRecorder::Record(long long frame, const Input& input) {
    if (failed_) return;
    bool wrote = false;
    if (input.pointerDown() && input.pointerUp() && input.pointerHeld()) {
        // The last press ended and a new one began within this frame.
        Line(frame, "release", input.pointerPosition());
        Line(frame, "press", input.pressPosition());
        wrote = true;
    } else {
        // Both flags without a hold mean a tap within one frame, so the press is written first.
        if (input.pointerDown()) Line(frame, "press", input.pressPosition());
        if (input.pointerUp()) Line(frame, "release", input.pointerPosition());
        wrote = input.pointerDown() || input.pointerUp();
        Vec2 at = input.pointerPosition();
        // Compared as rounded pixels: a drag from 10.2 to 10.4 writes nothing.
        if (!wrote && input.pointerHeld() &&
            (Pixel(at.x) != Pixel(lastWritten_.x) || Pixel(at.y) != Pixel(lastWritten_.y))) {
            Line(frame, "move", at);
            wrote = true;
        }
    }
    for (KeyCode key : input.keysDown()) {
        std::string name = Input::KeyName(key);
        // A key line without a name could not be parsed on replay.
        if (name.empty()) continue;
        out_ << frame << " key " << name << '\n';
        wrote = true;
    }
    // Flushed per event, so a run that is killed keeps what it recorded.
    if (wrote) out_.flush();
    if (!out_) {
        failed_ = true;
        log_.Error(path_ + ": the recording could not be written; recording stops");
    }
}

}  // namespace pb
