// A recorded run (--record) read back as a script (--input) gives the frame loop the same
// pointer and keys on the same frames.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <vector>

#include "engine/Engine.h"
#include "engine/input/Input.h"
#include "engine/input/InputRecorder.h"
#include "engine/input/SyntheticEvents.h"
#include "engine/scene/Scene.h"
#include "support/TestSupport.h"

namespace pb {
namespace {

using Ev = SyntheticEvents;

// One tick's view of the input. The two points stay {0, 0} in frames without a press, hold or
// release, so the defaulted == can compare whole frames.
struct Seen {
    bool down = false, up = false, held = false;
    Vec2 press{}, at{};
    bool r = false, escape = false;
    bool operator==(const Seen&) const = default;
};

// Lets a failed EXPECT_EQ print both frames field by field.
std::ostream& operator<<(std::ostream& os, const Seen& s) {
    return os << "{down " << s.down << ", up " << s.up << ", held " << s.held << ", press "
              << s.press.x << "," << s.press.y << ", at " << s.at.x << "," << s.at.y << ", R "
              << s.r << ", Esc " << s.escape << "}";
}

/// Runs `frames` frames; `before(frame)` may post events ahead of each. What the tick saw.
std::vector<Seen> Play(const EngineOptions& options, int frames,
                       const std::function<void(int)>& before = {}) {
    // The engine is local, so it is destroyed before the caller gets the result.
    Engine engine(options);
    engine.log().SetStderr(false);
    Scene scene(engine);
    struct Hooks : FrameHooks {
        Input& in;
        std::vector<Seen> seen;
        explicit Hooks(Input& i) : in(i) {}
        void Tick() override {
            Seen s{in.pointerDown(), in.pointerUp(), in.pointerHeld()};
            // Where the pointer rests between presses is not input the game reads.
            if (s.down || s.up || s.held) s.press = in.pressPosition(), s.at = in.pointerPosition();
            s.r = in.keyDown("R");
            s.escape = in.keyDown("Escape");
            seen.push_back(s);
        }
    } hooks(engine.input());
    for (int f = 1; f <= frames; ++f) {
        if (before) before(f);
        // EXPECT rather than ASSERT: the fatal macros return without a value, which a function
        // returning a vector cannot do.
        EXPECT_TRUE(engine.RunFrame(scene, &hooks));
    }
    return hooks.seen;
}

// Plays 14 frames of posted events while recording, then plays the recording in a second engine
// with nothing posted, and compares the two runs frame by frame.
TEST(InputRecorder, ARecordingReplaysTheSameInputOnTheSameFrames) {
    test::TempDir dir;
    EngineOptions rec = test::HeadlessOptions(dir, 640, 480);
    rec.seed = 11;
    rec.recordFile = (dir.path() / "run.txt").string();
    // The name is looked up when the lambda is called from inside Play, by which time the engine
    // exists.
    auto key = [](const char* name) { Ev::PostKey(*Input::KeyFromName(name)); };
    std::vector<Seen> played = Play(rec, 14, [&](int f) {
        switch (f) {
            case 2:
                Ev::PostMouseMotion(30, 40);
                break;  // free motion: not input
            case 3:
                Ev::PostMouseButton(true, 100, 50);
                break;  // press
            case 5:
                Ev::PostMouseMotion(140, 60);
                break;  // drag
            case 6:
                Ev::PostMouseMotion(141, 61);
                break;
            case 8:
                Ev::PostMouseButton(false, 150, 70);
                break;  // release
            case 9:     // a tap in one frame
                Ev::PostMouseButton(true, 300, 200);
                Ev::PostMouseButton(false, 300, 200);
                break;
            case 11:
                key("R");
                key("Escape");
                break;
            case 12:
                Ev::PostMouseButton(true, 20, 460);
                break;  // released by the next
            case 13:    // ... and pressed again
                // The pointer is still held from frame 12, so the release has to be posted ahead
                // of the new press.
                Ev::PostMouseButton(false, 22, 458);
                Ev::PostMouseButton(true, 500, 10);
                break;
        }
    });
    // Index 2 is frame 3, the first press. Without this check, two runs that both saw no input
    // would compare equal and pass.
    ASSERT_TRUE(played[2].down);

    // Play has returned, so the engine that made the recording is gone before the file is read.
    std::ifstream in(rec.recordFile);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("# Input recorded by parbounce"), std::string::npos);
    // The recording's header carries the seed and size set in `rec`.
    EXPECT_NE(text.str().find("--seed 11 --size 640x480"), std::string::npos) << text.str();

    test::TempDir replayDir;
    // The size matches the recording because the compared positions are screen points. The seed is
    // not repeated, as nothing but input is compared.
    EngineOptions replay = test::HeadlessOptions(replayDir, 640, 480);
    replay.inputFile = rec.recordFile;
    std::vector<Seen> replayed = Play(replay, 14);
    // Fatal, so that the loop below cannot index past the shorter run.
    ASSERT_EQ(replayed.size(), played.size());
    for (size_t i = 0; i < played.size(); ++i)
        EXPECT_EQ(replayed[i], played[i]) << "frame " << i + 1;
}

TEST(InputRecorder, AFileThatCannotBeCreatedIsAnError) {
    test::TempDir dir;
    EngineOptions o = test::HeadlessOptions(dir, 320, 240);
    // The parent folder does not exist, so the file cannot be opened for writing and the
    // constructor has to throw.
    o.recordFile = (dir.path() / "no-such-folder" / "run.txt").string();
    try {
        Engine engine(o);
        ADD_FAILURE() << "accepted";
    } catch (const InputRecordError& e) {
        EXPECT_NE(std::string(e.what()).find("cannot write the recording"), std::string::npos);
    }
}

}  // namespace
}  // namespace pb
