#include "game/menus/MenuComponents.h"

#include <memory>

#include "engine/events/HubResetList.h"
#include "engine/scene/ComponentRegistry.h"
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
}  // namespace

void RegisterMenuComponents(ComponentRegistry& registry) {
    registry.Register<MenuEvent>(LoadHub<MenuEvent>);
    registry.Register<MenuEventGameOver>(LoadHub<MenuEventGameOver>);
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
