// An --input script: parsed, then every event fed to the input system frame by frame.

#include <cstddef>
#include <cstdint>

#include "FuzzEngine.h"
#include "engine/Engine.h"
#include "engine/input/InputScript.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    pb::Engine& engine = pb::fuzz::SharedEngine();
    try {
        pb::InputScript script = pb::InputScript::Parse(pb::fuzz::Text(data, size), "fuzz.txt");
        // Only the frames that hold events: a script's frame numbers may be far apart.
        for (const pb::ScriptedEvent& e : script.events()) {
            if (script.finished()) break;
            script.Feed(e.frame, engine.input(), engine.log());
            engine.input().EndFrame();
        }
    } catch (const pb::InputScriptError&) {
    }
    return 0;
}
