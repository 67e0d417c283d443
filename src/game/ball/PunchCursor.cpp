/*
 * Runs the shot cursor as a state machine over one holder object and its row of dots. Initialize
 * has to come first: it gathers the dots' renderers and creates the first state. After that Tick
 * hands frames to the current state and ChangeState swaps it. The states share the dots, the
 * holder and the power coefficient through the cursor, so these outlast the single state objects.
 */
#include "game/ball/PunchCursor.h"

#include "engine/Engine.h"
#include "engine/platform/Trace.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/ContentError.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/JsonReader.h"
#include "engine/scene/Scene.h"
#include "game/ball/PunchState.h"
#include "game/ball/PunchStateFactory.h"
#include "game/core/SceneRefs.h"

namespace pb {

PunchCursor::SceneObjSettings PunchCursor::SceneObjSettings::Read(const JsonReader& json,
                                                                  const SceneRefs& refs) {
    json.ExpectOnlyKeys({"punchDirHolder"});
    SceneObjSettings s;
    s.punchDirHolder = &refs.TransformOf(json, "punchDirHolder");
    return s;
}

PunchCursor::Settings PunchCursor::Settings::Read(const JsonReader& json) {
    json.ExpectOnlyKeys({"dotOpacity"});
    Settings s;
    s.dotOpacity = json.Float("dotOpacity");
    if (s.dotOpacity < 0 || s.dotOpacity > 1) json.FailAt("dotOpacity", "must be from 0 to 1");
    return s;
}

PunchCursor::PunchCursor(Scene& scene, SceneObjSettings scSettings, Settings settings,
                         PunchStateFactory& stateFactory)
    : scene_(scene), scSettings_(scSettings), settings_(settings), stateFactory_(stateFactory) {}

PunchCursor::~PunchCursor() = default;

void PunchCursor::Initialize() {
    Transform& holder = PunchDirHolder();
    const std::string where = holder.gameObject().Path();
    if (holder.childCount() == 0)
        throw ContentError(holder.gameObject().SourceFile(), where,
                           "the cursor holder has no child holding the dots");
    Transform& row = holder.GetChild(0);
    // Emptied first, so a second call does not list the dots twice.
    cursorDots_.clear();
    for (int i = 0; i < row.childCount(); ++i) {
        GameObject& dot = row.GetChild(i).gameObject();
        auto* sprite = dot.GetComponent<SpriteRenderer>();
        if (!sprite)
            throw ContentError(dot.SourceFile(), dot.Path(), "a cursor dot has no SpriteRenderer");
        cursorDots_.push_back(sprite);
    }
    // An empty row must stop here, because back() below is undefined on an empty vector.
    if (cursorDots_.empty()) throw ContentError(where, "", "the cursor has no dots");
    ChangeState(PunchStates::NotShown);
    lastCursorDot_ = &cursorDots_.back()->transform();
}

void PunchCursor::Tick() {
    // No state exists before Initialize, so a tick then does nothing.
    if (state_) state_->Update();
}

void PunchCursor::ChangeState(PunchStates state) {
    // The outgoing state stops before its successor starts, so its Stop cannot undo what the new
    // Start sets up. By the time Start runs, CurrentState and State already give the new state.
    if (state_) state_->Stop();
    currentState_ = state;
    state_ = stateFactory_.Create(state);
    scene_.engine().trace().State("Cursor", PunchStateName(state));
    state_->Start();
}

}  // namespace pb
