/*
 * Fills the component registry with a loader for each scene component the game defines, so it has
 * to run before a scene that uses them is loaded through that registry.
 */
#include "game/wiring/GameComponents.h"

#include "engine/scene/ComponentRegistry.h"
#include "game/ball/BallComponents.h"
#include "game/core/AsyncProcessor.h"
#include "game/core/SoundComponents.h"
#include "game/menus/MenuComponents.h"
#include "game/services/ServiceComponents.h"
#include "game/themes/ThemeComponents.h"
#include "game/trail/TrailComponents.h"

namespace pb {

void RegisterGameComponents(ComponentRegistry& registry) {
    registry.Register<AsyncProcessor>(
        [](const JsonReader& json, GameObject&, LoadContext&) -> std::shared_ptr<Component> {
            // The component has no settings of its own, so its entry may hold nothing beyond the
            // two general keys.
            json.ExpectOnlyKeys({"type", "enabled"});
            return std::make_shared<AsyncProcessor>();
        });
    RegisterSoundComponents(registry);
    RegisterMenuComponents(registry);
    RegisterTrailComponents(registry);
    RegisterBallComponents(registry);
    RegisterServiceComponents(registry);
    RegisterThemeComponents(registry);
}

}  // namespace pb
