#include "game/services/ServiceComponents.h"

#include <memory>

#include "engine/platform/Application.h"
#include "engine/scene/ComponentRegistry.h"
#include "game/services/JHighScore.h"
#include "game/services/ShareNotice.h"

namespace pb {

namespace {

std::shared_ptr<Component> LoadShareNotice(const JsonReader& json, GameObject&, LoadContext&) {
    json.ExpectOnlyKeys({"type", "enabled", "seconds"});
    auto notice = std::make_shared<ShareNotice>();
    notice->seconds = json.Float("seconds", notice->seconds);
    if (!(notice->seconds > 0)) json.FailAt("seconds", "must be above 0");
    return notice;
}

std::shared_ptr<Component> LoadJHighScore(const JsonReader& json, GameObject&, LoadContext&) {
    json.ExpectOnlyKeys({"type", "enabled", "makerPageUrl"});
    auto component = std::make_shared<JHighScore>();
    component->makerPageUrl = json.String("makerPageUrl");
    if (!Application::IsSafeUrl(component->makerPageUrl))
        json.FailAt("makerPageUrl", "must be an http or https address");
    return component;
}

}  // namespace

void RegisterServiceComponents(ComponentRegistry& registry) {
    registry.Register<ShareNotice>(LoadShareNotice);
    registry.Register<JHighScore>(LoadJHighScore);
}

}  // namespace pb
