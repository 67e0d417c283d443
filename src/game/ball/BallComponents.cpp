#include "game/ball/BallComponents.h"

#include <memory>

#include "engine/scene/ComponentRegistry.h"
#include "game/ball/BallHooks.h"

namespace pb {

void RegisterBallComponents(ComponentRegistry& registry) {
    // { "type": "BallHooks" }: no fields; it only passes the ball's contacts on.
    registry.Register<BallHooks>(
        [](const JsonReader& json, GameObject&, LoadContext&) -> std::shared_ptr<Component> {
            json.ExpectOnlyKeys({"type", "enabled"});
            return std::make_shared<BallHooks>();
        });
}

}  // namespace pb
