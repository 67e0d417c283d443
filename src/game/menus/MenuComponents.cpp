/*
 * Hooks the menu into the engine in two separate steps: loaders that build components from JSON,
 * and the static event hubs, which are handed to the reset list and then to the trace.
 * MenuTestEvent takes part only in the second step, so no loader for it is registered here.
 */
#include "game/menus/MenuComponents.h"

#include <memory>

#include "engine/events/HubResetList.h"
#include "engine/scene/ComponentRegistry.h"
#include "game/menus/BannerClearance.h"
#include "game/menus/MenuEvent.h"
#include "game/menus/MenuEventGameOver.h"
#include "game/menus/MenuTestEvent.h"

namespace pb {

namespace {
// The hubs have no fields: { "type": "MenuEvent" }.
template <class T>
std::shared_ptr<Component> LoadHub(const JsonReader& json, GameObject&, LoadContext&) {
    json.ExpectOnlyKeys({"type", "enabled"});
    return std::make_shared<T>();
}

// { "type": "BannerClearance", "margin": 16 }
std::shared_ptr<Component> LoadBannerClearance(const JsonReader& json, GameObject&, LoadContext&) {
    json.ExpectOnlyKeys({"type", "enabled", "margin"});
    auto c = std::make_shared<BannerClearance>();
    // The component's own initial margin is the fallback when the key is absent.
    c->margin = json.Float("margin", c->margin);
    // Written as a negated test so that NaN fails too: NaN >= 0 is false, while a plain "margin <
    // 0" would let it through.
    if (!(c->margin >= 0)) json.FailAt("margin", "must be 0 or more");
    return c;
}
}  // namespace

void RegisterMenuComponents(ComponentRegistry& registry) {
    registry.Register<MenuEvent>(LoadHub<MenuEvent>);
    registry.Register<MenuEventGameOver>(LoadHub<MenuEventGameOver>);
    registry.Register<BannerClearance>(LoadBannerClearance);
}

void RegisterMenuHubs(HubResetList& resets, Trace& trace) {
    MenuEvent::RegisterReset(resets);
    MenuEventGameOver::RegisterReset(resets);
    MenuTestEvent::RegisterReset(resets);
    MenuEvent::TraceTo(trace);
    MenuEventGameOver::TraceTo(trace);
    MenuTestEvent::TraceTo(trace);
}

}  // namespace pb
