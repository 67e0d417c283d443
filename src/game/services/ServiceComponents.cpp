#include "game/services/ServiceComponents.h"

#include <memory>

#include "engine/scene/ComponentRegistry.h"
#include "game/services/AnalyticsInit.h"
#include "game/services/AnalyticsManager.h"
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

}  // namespace

void RegisterServiceComponents(ComponentRegistry& registry) {
    registry.Register<ShareNotice>(LoadShareNotice);
    registry.Register<AnalyticsManager>(
        [](const JsonReader& json, GameObject&, LoadContext&) -> std::shared_ptr<Component> {
            json.ExpectOnlyKeys({"type", "enabled"});
            return std::make_shared<AnalyticsManager>();
        });
    registry.Register<AnalyticsInit>(
        [](const JsonReader& json, GameObject&, LoadContext&) -> std::shared_ptr<Component> {
            json.ExpectOnlyKeys({"type", "enabled"});
            return std::make_shared<AnalyticsInit>();
        });
}

}  // namespace pb
