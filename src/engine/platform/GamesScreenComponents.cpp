/*
 * Registers one shared loader for both screens; it reads the settings at once and leaves the check
 * of the parts to a deferred step.
 */
#include "engine/platform/GamesScreenComponents.h"

#include <memory>

#include "engine/platform/AchievementsScreen.h"
#include "engine/platform/LeaderboardScreen.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/ContentError.h"
#include "engine/scene/GameObject.h"

namespace pb {

namespace {

template <class Screen>
std::shared_ptr<Component> LoadScreen(const JsonReader& json, GameObject& owner, LoadContext& ctx) {
    json.ExpectOnlyKeys({"type", "enabled", "rowGap"});
    auto screen = std::make_shared<Screen>();
    screen->rowGap = json.Float("rowGap", screen->rowGap);
    // Written as a negated comparison so that NaN is refused too.
    if (!(screen->rowGap >= 0)) json.FailAt("rowGap", "must be 0 or more");
    // Copied as strings because the deferred check runs later and must not depend on the reader.
    std::string file = json.file(), pointer = json.path();
    GameObject* object = &owner;
    // Deferred so that the check does not run while the object's children may still be unloaded.
    ctx.Defer([object, file, pointer](GameObject&) {
        Transform& t = object->transform();
        for (std::string_view part : GamesScreen::RequiredParts())
            if (!t.Find(part))
                throw ContentError(
                    file, pointer,
                    "\"" + object->name() + "\" needs a part \"" + std::string(part) + "\"");
        // Not null here: this path is among the required parts, and the loop above throws when one
        // is missing.
        Transform* row = t.Find("Panel/Scroll/Content/Row");
        for (std::string_view part : Screen::RowParts())
            if (!row->Find(part))
                throw ContentError(file, pointer,
                                   "the row template of \"" + object->name() +
                                       "\" needs a part \"" + std::string(part) + "\"");
    });
    return screen;
}

}  // namespace

void RegisterGamesScreenComponents(ComponentRegistry& registry) {
    registry.Register<LeaderboardScreen>(LoadScreen<LeaderboardScreen>);
    registry.Register<AchievementsScreen>(LoadScreen<AchievementsScreen>);
}

}  // namespace pb
