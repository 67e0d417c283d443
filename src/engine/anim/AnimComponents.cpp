/*
 * Builds an Animator from its JSON object and registers that loader with the component registry.
 * Parameters are read first, then states, then the default state and the transitions, because the
 * later parts name the earlier ones and each name is turned into an index on the spot. Bad input
 * is reported through the JSON reader at the key or item that caused it.
 */
#include "engine/anim/AnimComponents.h"

#include "engine/Engine.h"
#include "engine/anim/Animator.h"
#include "engine/render/RenderAssets.h"
#include "engine/scene/ComponentRegistry.h"

namespace pb {

namespace {

// Turns the state name under `key` into an index. "Any" becomes kAnyState only where `allowAny` is
// set, as for a transition's "from". A miss in FindState gives -1, the same number as kAnyState,
// so it has to be reported here.
int StateIndex(const Animator& a, const JsonReader& json, std::string_view key, bool allowAny) {
    std::string name = json.String(key);
    if (allowAny && name == "Any") return Animator::Transition::kAnyState;
    int i = a.FindState(name);
    if (i < 0) json.FailAt(key, "no state \"" + name + "\"");
    return i;
}

std::shared_ptr<Component> LoadAnimator(const JsonReader& json, GameObject&, LoadContext& ctx) {
    json.ExpectOnlyKeys({"type", "enabled", "parameters", "states", "transitions", "defaultState"});
    auto animator = std::make_shared<Animator>();
    if (auto params = json.Maybe("parameters")) {
        for (auto& p : params->Items()) {
            std::string name = p.AsString();
            if (name.empty()) p.Fail("parameter names must not be empty");
            if (animator->FindParameter(name) >= 0)
                p.Fail("parameter \"" + name + "\" given twice");
            animator->AddParameter(name);
        }
    }
    JsonReader states = json.At("states");
    if (states.Size() == 0) states.Fail("needs at least one state");
    for (auto& s : states.Items()) {
        s.ExpectOnlyKeys({"name", "frames", "fps", "loop"});
        Animator::State state;
        state.name = s.String("name");
        // "Any" is reserved: as a transition's "from" it is read as kAnyState before the states
        // are searched.
        if (state.name.empty() || state.name == "Any")
            s.FailAt("name", "needs a name other than \"Any\"");
        if (animator->FindState(state.name) >= 0)
            s.FailAt("name", "state \"" + state.name + "\" given twice");
        if (auto frames = s.Maybe("frames")) {
            for (auto& f : frames->Items()) {
                std::string name = f.AsString();
                auto sprite = ctx.engine().renderAssets().LoadSprite(name);
                if (!sprite) f.Fail("sprite \"" + name + "\" cannot be loaded");
                state.frames.push_back(std::move(sprite));
            }
        }
        state.fps = s.Float("fps", state.fps);
        // Written as a negation so that NaN is rejected too.
        if (!(state.fps > 0)) s.FailAt("fps", "must be above 0");
        state.loop = s.Bool("loop", state.loop);
        animator->AddState(std::move(state));
    }
    // Read after the states, since the name is looked up among them. Without this key the Animator
    // keeps index 0, the first state listed.
    if (json.Has("defaultState"))
        animator->SetDefaultState(StateIndex(*animator, json, "defaultState", false));
    if (auto transitions = json.Maybe("transitions")) {
        for (auto& t : transitions->Items()) {
            t.ExpectOnlyKeys({"from", "to", "when"});
            Animator::Transition transition;
            transition.from = StateIndex(*animator, t, "from", true);
            transition.to = StateIndex(*animator, t, "to", false);
            if (auto when = t.Maybe("when")) {
                if (!when->IsObject()) when->Fail("needs { \"Parameter\": true or false, ... }");
                for (const std::string& name : when->Keys()) {
                    int p = animator->FindParameter(name);
                    if (p < 0) when->FailAt(name, "no parameter \"" + name + "\"");
                    transition.when.push_back({p, when->At(name).AsBool()});
                }
            }
            animator->AddTransition(std::move(transition));
        }
    }
    return animator;
}

}  // namespace

void RegisterAnimComponents(ComponentRegistry& registry) {
    registry.Register<Animator>(LoadAnimator);
}

}  // namespace pb
