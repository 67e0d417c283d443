/*
 * Checks scripted input from text to frame loop. The first tests parse script text directly and
 * look at the sorted events or at the error, which names the file and line. The later ones write a
 * script to a temporary folder, start an engine on it and record what the tick sees in each frame.
 * ScriptedRun holds that setup: the script must be on disk before the engine is built, because the
 * engine loads it in its constructor and throws if it is malformed.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <vector>

#include "engine/input/InputScript.h"
#include "engine/platform/Log.h"
#include "engine/scene/Scene.h"
#include "support/TestSupport.h"

namespace pb {
namespace {

// Parsing itself needs no engine loop; the engine is here for SDL's key names and is never run.
class InputScriptTest : public ::testing::Test {
  protected:
    InputScriptTest() { eng->log().SetStderr(false); }
    test::HeadlessEngine eng{640, 480};  // key names need SDL's keymap
};

// The input mixes comments, a blank line, a CRLF ending, tabs, leading spaces, frames out of order
// and a last line without a newline.
TEST_F(InputScriptTest, ParsesEveryEventKind) {
    InputScript script = InputScript::Parse(
        "# a comment line\n"
        "\n"
        "  3 press   # trailing comment\r\n"
        "5 release\n"
        "4 tap 100 200.5\n"
        "6 key Space\n"
        "6 key Left Shift\n"
        "7 button MenuEvent.BtnClose\n"
        "7 button MenuEventGameOver.BtnRestart Canvas/GameOver/Btn Restart\n"
        "2\tkey\tr",
        "script.txt");
    using K = ScriptedEvent::Kind;
    const auto& ev = script.events();
    ASSERT_EQ(ev.size(), 8u);
    // Sorted by frame, file order kept within a frame.
    EXPECT_EQ(ev[0].frame, 2);
    EXPECT_EQ(ev[0].kind, K::Key);
    EXPECT_EQ(ev[0].key, KeyCode{'r'});
    // Line numbers count the comment and the blank line too: the last line of the text is the
    // tenth, though it sorts first.
    EXPECT_EQ(ev[0].line, 10);
    EXPECT_EQ(ev[1].kind, K::Press);
    EXPECT_EQ(ev[1].line, 3);
    EXPECT_EQ(ev[2].kind, K::Tap);
    EXPECT_EQ(ev[2].point, (Vec2{100, 200.5f}));
    EXPECT_EQ(ev[3].kind, K::Release);
    EXPECT_EQ(ev[4].key, KeyCode{' '});
    // Key names may hold spaces, so "Left Shift" is taken as one name and not as a key plus an
    // extra word.
    EXPECT_EQ(ev[5].key, Input::KeyFromName("Left Shift").value());
    EXPECT_EQ(ev[6].kind, K::Button);
    EXPECT_EQ(ev[6].handler, "MenuEvent.BtnClose");
    // The path is optional and is left empty when the line gives a handler alone.
    EXPECT_EQ(ev[6].path, "");
    EXPECT_EQ(ev[7].handler, "MenuEventGameOver.BtnRestart");
    // The path runs to the end of the line, spaces included.
    EXPECT_EQ(ev[7].path, "Canvas/GameOver/Btn Restart");
}

TEST_F(InputScriptTest, MalformedLinesNameFileAndLine) {
    struct Case {
        const char* line;
        const char* problem;
    };
    // Event names are case-sensitive ("Press" fails). A press or release takes no point or a full
    // one, while move and tap require one. Coordinates must be real numbers and not negative, so
    // "nan" is refused as well.
    const Case cases[] = {
        {"press", "\"press\" is not a frame number"},
        {"0 press", "frames count from 1"},
        {"-2 press", "is not a frame number"},
        {"1.5 press", "is not a frame number"},
        {"12", "frame 12 has no event"},
        {"3 jump", "unknown event \"jump\""},
        {"3 Press", "unknown event \"Press\""},
        {"3 press now", "press takes at most a screen point"},
        {"3 press 10", "press takes at most a screen point"},
        {"3 release 10 10 10", "release takes at most a screen point"},
        {"3 release 10 -4", "is not a screen point"},
        {"3 move", "move needs a screen point"},
        {"3 move 10 ten", "is not a screen point"},
        {"3 tap", "tap needs a screen point"},
        {"3 tap 10", "tap needs a screen point"},
        {"3 tap 10 20 30", "tap needs a screen point"},
        {"3 tap ten 20", "is not a screen point"},
        {"3 tap -1 20", "is not a screen point"},
        {"3 tap 10 nan", "is not a screen point"},
        {"3 key", "key needs an SDL key name"},
        {"3 key Spacebar", "unknown key name \"Spacebar\""},
        {"3 button", "button needs a handler"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        std::string text = std::string("1 press\n# fine so far\n") + c.line + "\n4 release\n";
        try {
            InputScript::Parse(text, "dir/play.txt");
            // Reached when Parse does not throw, which fails the case; the loop then goes on to
            // the next one.
            ADD_FAILURE() << "accepted";
        } catch (const InputScriptError& e) {
            std::string what = e.what();
            // rfind with start position 0 can match at the very beginning alone, so this tests
            // that the message starts with the prefix.
            EXPECT_EQ(what.rfind("dir/play.txt:3: ", 0), 0u) << what;
            EXPECT_NE(what.find(c.problem), std::string::npos) << what;
        }
    }
}

TEST_F(InputScriptTest, MissingFileIsAnError) {
    test::TempDir dir;
    std::string path = (dir.path() / "absent.txt").string();
    try {
        InputScript::Load(path);
        ADD_FAILURE() << "accepted";
    } catch (const InputScriptError& e) {
        // The path is followed directly by the problem, with no line number, since no line was
        // read.
        EXPECT_NE(std::string(e.what()).find(path + ": cannot read the input file"),
                  std::string::npos);
    }
}

/// A headless engine that plays a script file, and what the tick saw in each frame.
class ScriptedRun {
  public:
    explicit ScriptedRun(const std::string& script) {
        {
            // The inner scope closes the stream, so the whole script is on disk before the engine
            // opens it.
            std::ofstream out(dir.path() / "input.txt");
            out << script;
        }
        EngineOptions o = test::HeadlessOptions(dir, 640, 480);
        o.inputFile = (dir.path() / "input.txt").string();
        engine = std::make_unique<Engine>(o);
        engine->log().SetStderr(false);
        capture = std::make_unique<LogCapture>(engine->log());
        scene = std::make_unique<Scene>(*engine);
    }

    // Holds the game's view of the pointer (the gamePointer calls), not the raw one, together with
    // the engine's own frame number.
    struct FrameSeen {
        long long frame;
        bool down, up, held;
        Vec2 position;
        bool space, r;
    };

    // Runs the given number of frames and returns one entry per tick.
    std::vector<FrameSeen> Run(int frames) {
        struct Hooks : FrameHooks {
            Engine& e;
            std::vector<FrameSeen> seen;
            explicit Hooks(Engine& engine) : e(engine) {}
            void Tick() override {
                Input& in = e.input();
                seen.push_back({e.time().frameCount(), in.gamePointerDown(), in.gamePointerUp(),
                                in.gamePointerHeld(), in.pointerPosition(), in.keyDown("Space"),
                                in.keyDown("R")});
            }
        } hooks(*engine);
        for (int i = 0; i < frames; ++i) EXPECT_TRUE(engine->RunFrame(*scene, &hooks));
        return hooks.seen;
    }

    // Members are destroyed in reverse order: the scene and the log capture go before the engine
    // they were built on, and the folder goes last.
    test::TempDir dir;
    // Pointers, because these can be built only after the constructor body has written the script.
    std::unique_ptr<Engine> engine;
    std::unique_ptr<LogCapture> capture;
    std::unique_ptr<Scene> scene;
};

TEST(ScriptedInput, ReachesThePointerOnTheRightFrames) {
    ScriptedRun run(
        "2 press\n"
        "4 release\n"
        "5 tap 100 50\n"
        "6 press\n"
        "6 release\n"
        "7 key Space\n"
        "8 press\n"
        "8 key R\n");
    auto seen = run.Run(9);
    ASSERT_EQ(seen.size(), 9u);
    // A press without a point lands where the pointer last was, or at the middle of the 640x480
    // screen when nothing has placed it yet: frame 2 presses at (320, 240), frame 6 at the tap's
    // (100, 50).
    const Vec2 centre{320, 240}, tapped{100, 50};
    struct Want {
        bool down, up, held;
        Vec2 position;
        bool space, r;
    };
    const Want want[] = {
        {false, false, false, {0, 0}, false, false},  // 1: nothing yet
        {true, false, true, centre, false, false},    // 2: press at the centre
        {false, false, true, centre, false, false},   // 3: held
        {false, true, false, centre, false, false},   // 4: release
        {true, true, false, tapped, false, false},    // 5: tap = press and release
        {true, true, false, tapped, false, false},    // 6: the tap moved the pointer
        {false, false, false, tapped, true, false},   // 7: a key
        {true, false, true, tapped, false, true},     // 8
        {false, false, true, tapped, false, false},   // 9
    };
    for (size_t i = 0; i < seen.size(); ++i) {
        SCOPED_TRACE("frame " + std::to_string(i + 1));
        EXPECT_EQ(seen[i].frame, static_cast<long long>(i + 1));
        EXPECT_EQ(seen[i].down, want[i].down);
        EXPECT_EQ(seen[i].up, want[i].up);
        EXPECT_EQ(seen[i].held, want[i].held);
        // In frame 1 no event has placed the pointer yet, so its position is not checked and the
        // {0, 0} in the table is filler.
        if (i > 0) {
            EXPECT_EQ(seen[i].position, want[i].position);
        }
        EXPECT_EQ(seen[i].space, want[i].space);
        EXPECT_EQ(seen[i].r, want[i].r);
    }
    EXPECT_EQ(run.capture->Count(LogLevel::Error), 0);
}

// Button events go to the callback given to SetButtonTap, in file order within a frame, with the
// handler and path from the script line.
TEST(ScriptedInput, ButtonEventsReachTheInstalledTap) {
    ScriptedRun run(
        "2 button MenuEvent.BtnClose\n"
        "3 button MenuEventGameOver.BtnRestart Canvas/GameOver/Restart\n"
        "3 button MenuEvent.BtnMissing\n");
    struct Call {
        long long frame;
        std::string handler, path;
    };
    std::vector<Call> calls;
    Engine& e = *run.engine;
    e.input().SetButtonTap([&](std::string_view handler, std::string_view path) {
        // The arguments are views, so they are copied into strings that can be kept after the
        // call.
        calls.push_back({e.time().frameCount(), std::string(handler), std::string(path)});
        // False means that no button was found, which the engine reports as an error.
        return handler != "MenuEvent.BtnMissing";
    });
    auto seen = run.Run(4);
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].frame, 2);
    EXPECT_EQ(calls[0].handler, "MenuEvent.BtnClose");
    EXPECT_EQ(calls[0].path, "");
    EXPECT_EQ(calls[1].frame, 3);
    EXPECT_EQ(calls[1].path, "Canvas/GameOver/Restart");
    // A button tap is not a game press.
    for (const auto& s : seen) EXPECT_FALSE(s.down || s.up || s.held);
    // All three events reached the callback, but it refused just one, so one error is logged.
    ASSERT_EQ(run.capture->Count(LogLevel::Error), 1);
    EXPECT_TRUE(run.capture->Contains(
        LogLevel::Error,
        "input.txt:3: scripted button MenuEvent.BtnMissing found no active button"));
}

// With no callback installed the event fails in the same way as a refused one. The message repeats
// the path when the script gave one, and the frames still run on.
TEST(ScriptedInput, ButtonEventWithoutAnyUiIsAnError) {
    ScriptedRun run("1 button MenuEvent.BtnClose Canvas/Close\n");
    run.Run(2);
    EXPECT_TRUE(run.capture->Contains(
        LogLevel::Error, "scripted button MenuEvent.BtnClose Canvas/Close found no active button"));
}

TEST(ScriptedInput, MalformedScriptStopsTheEngine) {
    test::TempDir dir;
    {
        std::ofstream out(dir.path() / "bad.txt");
        out << "1 press\n2 hold\n";
    }
    EngineOptions o = test::HeadlessOptions(dir);
    o.inputFile = (dir.path() / "bad.txt").string();
    // Braces are needed: as a statement, Engine(o); would declare a variable named o instead of
    // building an engine from the options.
    EXPECT_THROW(Engine{o}, InputScriptError);
    // SDL was shut down again: a new engine starts cleanly.
    o.inputFile.clear();
    Engine again(o);
    EXPECT_FALSE(again.quitRequested());
}

}  // namespace
}  // namespace pb
