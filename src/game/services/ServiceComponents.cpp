/*
 * Builds the service components from their JSON descriptions. Each loader refuses unknown keys,
 * creates the component, copies plain values into it and checks ranges at once. Paths to other
 * scene objects can't be resolved at that moment, so the Link helpers queue them on the
 * LoadContext and fill the component's weak references once the whole object tree exists.
 * RegisterServiceComponents connects each component type with its loader. Problems in the content
 * are reported with the file and the JSON position of the offending field.
 */
#include "game/services/ServiceComponents.h"

#include <memory>
#include <string>

#include "engine/platform/Application.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/ContentError.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/services/AnalyticsInit.h"
#include "game/services/AnalyticsManager.h"
#include "game/services/Facebookmanager.h"
#include "game/services/FbShareManager.h"
#include "game/services/GoogleMobileAdsDemoScriptNew.h"
#include "game/services/JHighScore.h"
#include "game/services/MarketingScript.h"
#include "game/services/ShareNotice.h"
#include "game/services/VersionInfo.h"

namespace pb {

namespace {

/// Resolves the object path `json[key]` once the file is built and hands the object over.
template <class Apply>
void LinkObject(LoadContext& ctx, const JsonReader& json, const char* key, Apply apply) {
    // These strings are copies because the callback runs after the loader has returned and must
    // not depend on the reader. The pointer is the component's JSON path plus "/" and the key, so
    // a late error still names the exact field.
    std::string path = json.String(key), file = json.file(), pointer = json.path() + "/" + key;
    // The path is looked up from the root object passed to the callback, not from the object that
    // carries the component.
    ctx.Defer([path, file, pointer, apply](GameObject& root) {
        Transform* found = root.transform().Find(path);
        if (!found) throw ContentError(file, pointer, "no object \"" + path + "\"");
        apply(found->gameObject(), file, pointer);
    });
}

/// The same for a component T of that object, handed over as a weak reference.
template <class T, class Apply>
void LinkComponent(LoadContext& ctx, const JsonReader& json, const char* key, Apply apply) {
    // Builds on LinkObject, so a wrong path fails there first; this step only adds the check that
    // the object found carries a T.
    LinkObject(ctx, json, key,
               [apply](GameObject& o, const std::string& file, const std::string& pointer) {
                   auto c = o.GetComponentShared<T>();
                   if (!c)
                       throw ContentError(
                           file, pointer,
                           "object \"" + o.name() + "\" has no " + std::string(T::kTypeName));
                   apply(std::weak_ptr<T>(c));
               });
}

/// A weak reference to the linked object itself.
template <class Set>
void LinkWeakObject(LoadContext& ctx, const JsonReader& json, const char* key, Set set) {
    // shared_from_this needs the object to be owned by a shared_ptr already, which holds for
    // objects of the built tree. The component gets a weak reference and so doesn't keep the
    // linked object alive.
    LinkObject(ctx, json, key, [set](GameObject& o, const std::string&, const std::string&) {
        set(std::weak_ptr<GameObject>(o.shared_from_this()));
    });
}

std::shared_ptr<Component> LoadShareNotice(const JsonReader& json, GameObject&, LoadContext&) {
    // The keys "type" and "enabled" are let through here and in the other loaders, but none of
    // them reads the values.
    json.ExpectOnlyKeys({"type", "enabled", "seconds"});
    auto notice = std::make_shared<ShareNotice>();
    // The component's own initial value is the fallback, so the default of 4 seconds is written
    // only in the class.
    notice->seconds = json.Float("seconds", notice->seconds);
    // The negated test also catches NaN, for which `seconds <= 0` would be false.
    if (!(notice->seconds > 0)) json.FailAt("seconds", "must be above 0");
    return notice;
}

std::shared_ptr<Component> LoadJHighScore(const JsonReader& json, GameObject&, LoadContext&) {
    json.ExpectOnlyKeys({"type", "enabled", "makerPageUrl"});
    auto component = std::make_shared<JHighScore>();
    component->makerPageUrl = json.String("makerPageUrl");
    // The address has no default and is checked at load time, so a bad one shows up as a content
    // error instead of when the page is opened.
    if (!Application::IsSafeUrl(component->makerPageUrl))
        json.FailAt("makerPageUrl", "must be an http or https address");
    return component;
}

bool IsDocumentId(const std::string& id) {
    // An empty id passes because the loop never runs, which lets the ad wrapper leave its
    // documents unset. A slash, dot or question mark is refused, so an id stays a single path
    // segment.
    for (char c : id)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_') return false;
    return true;
}

// { "type": "GoogleMobileAdsDemoScriptNew", "appKey": "1a2b3c4d", "recordsBaseUrl": "",
//   "promoDocument": "", "versionDocument": "", "moreGamesUrl": "", "appVersion": "",
//   "recordMaxBytes": 8192, "posterMaxBytes": 4194304, "posterMaxSide": 4096,
//   "requestSeconds": 15, "updateVersionInfo": path }
std::shared_ptr<Component> LoadAdWrapper(const JsonReader& json, GameObject&, LoadContext& ctx) {
    json.ExpectOnlyKeys({"type", "enabled", "appKey", "recordsBaseUrl", "promoDocument",
                         "versionDocument", "moreGamesUrl", "appVersion", "recordMaxBytes",
                         "posterMaxBytes", "posterMaxSide", "requestSeconds", "updateVersionInfo"});
    auto w = std::make_shared<GoogleMobileAdsDemoScriptNew>();
    // A reference into the component: the assignments below write straight to its settings, and
    // the limits read their defaults from the same place.
    auto& s = w->settings;
    s.appKey = json.String("appKey", "");
    s.recordsBaseUrl = json.String("recordsBaseUrl", "");
    s.promoDocument = json.String("promoDocument", "");
    s.versionDocument = json.String("versionDocument", "");
    s.moreGamesUrl = json.String("moreGamesUrl", "");
    s.appVersion = json.String("appVersion", "");
    // An empty base address is allowed and skips both address checks. The final slash is required
    // because the id is appended directly: "docs" and "abc" would otherwise run together as
    // "docsabc".
    if (!s.recordsBaseUrl.empty() &&
        !(s.recordsBaseUrl.starts_with("http://") || s.recordsBaseUrl.starts_with("https://")))
        json.FailAt("recordsBaseUrl", "must be an http or https address");
    if (!s.recordsBaseUrl.empty() && !s.recordsBaseUrl.ends_with("/"))
        json.FailAt("recordsBaseUrl", "must end with \"/\" (the document id follows)");
    if (!IsDocumentId(s.promoDocument))
        json.FailAt("promoDocument", "may hold only letters, digits, \"-\" and \"_\"");
    if (!IsDocumentId(s.versionDocument))
        json.FailAt("versionDocument", "may hold only letters, digits, \"-\" and \"_\"");
    // Both sizes are read as int and checked before they become std::size_t. A value of -1
    // converted first would turn into a huge positive limit; here it fails the lower bound.
    int recordBytes = json.Int("recordMaxBytes", static_cast<int>(s.recordMaxBytes));
    int posterBytes = json.Int("posterMaxBytes", static_cast<int>(s.posterMaxBytes));
    if (recordBytes < 16 || recordBytes > (1 << 20))
        json.FailAt("recordMaxBytes", "must be from 16 to 1048576");
    if (posterBytes < 1024 || posterBytes > (64 << 20))
        json.FailAt("posterMaxBytes", "must be from 1024 to 67108864");
    s.recordMaxBytes = static_cast<std::size_t>(recordBytes);
    s.posterMaxBytes = static_cast<std::size_t>(posterBytes);
    s.posterMaxSide = json.Int("posterMaxSide", s.posterMaxSide);
    if (s.posterMaxSide < 16 || s.posterMaxSide > 8192)
        json.FailAt("posterMaxSide", "must be from 16 to 8192");
    s.requestSeconds = json.Float("requestSeconds", s.requestSeconds);
    // Written as a negated range so that NaN fails as well; 120 passes, 0 does not.
    if (!(s.requestSeconds > 0 && s.requestSeconds <= 120))
        json.FailAt("requestSeconds", "must be above 0 and at most 120");
    // The deferred callbacks hold the component weakly. They don't prolong its life, and if it is
    // gone when the links are resolved, the assignment is skipped.
    std::weak_ptr<GoogleMobileAdsDemoScriptNew> weak = w;
    // This link is optional: without the key nothing is deferred and the reference keeps its
    // initial value. A key that is present must name an existing object.
    if (json.Maybe("updateVersionInfo"))
        LinkWeakObject(ctx, json, "updateVersionInfo", [weak](std::weak_ptr<GameObject> o) {
            if (auto self = weak.lock()) self->updateVersionInfo = o;
        });
    return w;
}

// { "type": "MarketingScript", "posterImage": path, "marketingCanvas": path,
//   "scrollViewContent": path }
std::shared_ptr<Component> LoadMarketingScript(const JsonReader& json, GameObject&,
                                               LoadContext& ctx) {
    // All three paths below are linked without a Maybe test, so the poster screen can't be loaded
    // with a part left out.
    json.ExpectOnlyKeys({"type", "enabled", "posterImage", "marketingCanvas", "scrollViewContent"});
    auto m = std::make_shared<MarketingScript>();
    std::weak_ptr<MarketingScript> weak = m;
    // Until the deferred links have run, the references of the returned component are still empty;
    // code that runs during loading must not count on them.
    LinkComponent<RawImage>(ctx, json, "posterImage", [weak](std::weak_ptr<RawImage> c) {
        if (auto self = weak.lock()) self->posterImage = c;
    });
    LinkWeakObject(ctx, json, "marketingCanvas", [weak](std::weak_ptr<GameObject> o) {
        if (auto self = weak.lock()) self->marketingCanvas = o;
    });
    LinkComponent<RectTransform>(ctx, json, "scrollViewContent",
                                 [weak](std::weak_ptr<RectTransform> c) {
                                     if (auto self = weak.lock()) self->scrollViewContent = c;
                                 });
    return m;
}

// { "type": "VersionInfo", "updateButton": path, "cancleButton": path, "messageText": path,
//   "storeUrl": "https://..." }
std::shared_ptr<Component> LoadVersionInfo(const JsonReader& json, GameObject&, LoadContext& ctx) {
    json.ExpectOnlyKeys(
        {"type", "enabled", "updateButton", "cancleButton", "messageText", "storeUrl"});
    auto v = std::make_shared<VersionInfo>();
    // The store address may be omitted and then stays empty.
    v->storeUrl = json.String("storeUrl", "");
    std::weak_ptr<VersionInfo> weak = v;
    LinkWeakObject(ctx, json, "updateButton", [weak](std::weak_ptr<GameObject> o) {
        if (auto self = weak.lock()) self->updateButton = o;
    });
    LinkWeakObject(ctx, json, "cancleButton", [weak](std::weak_ptr<GameObject> o) {
        if (auto self = weak.lock()) self->cancleButton = o;
    });
    // The two buttons are required but the text is optional, so users of messageText must allow
    // for an empty reference.
    if (json.Maybe("messageText"))
        LinkComponent<Text>(ctx, json, "messageText", [weak](std::weak_ptr<Text> c) {
            if (auto self = weak.lock()) self->messageText = c;
        });
    return v;
}

// { "type": "FbShareManager", "FBpopUpImage": path, "fbShareTxt": path, "coinTxt": path }
std::shared_ptr<Component> LoadFbShareManager(const JsonReader& json, GameObject&,
                                              LoadContext& ctx) {
    json.ExpectOnlyKeys({"type", "enabled", "FBpopUpImage", "fbShareTxt", "coinTxt"});
    auto f = std::make_shared<FbShareManager>();
    std::weak_ptr<FbShareManager> weak = f;
    LinkWeakObject(ctx, json, "FBpopUpImage", [weak](std::weak_ptr<GameObject> o) {
        if (auto self = weak.lock()) self->FBpopUpImage = o;
    });
    // fbShareTxt and coinTxt must name objects that carry a Text themselves; the lookup doesn't
    // search their children. FBpopUpImage may be any object, since only the object is kept.
    LinkComponent<Text>(ctx, json, "fbShareTxt", [weak](std::weak_ptr<Text> c) {
        if (auto self = weak.lock()) self->fbShareTxt = c;
    });
    LinkComponent<Text>(ctx, json, "coinTxt", [weak](std::weak_ptr<Text> c) {
        if (auto self = weak.lock()) self->coinTxt = c;
    });
    return f;
}

// { "type": "Facebookmanager", "shareTitle": "...", "shareUrl": "https://..." }
std::shared_ptr<Component> LoadFacebookmanager(const JsonReader& json, GameObject&, LoadContext&) {
    json.ExpectOnlyKeys({"type", "enabled", "shareTitle", "shareUrl"});
    auto f = std::make_shared<Facebookmanager>();
    // Both texts are optional and stay empty when left out.
    f->shareTitle = json.String("shareTitle", "");
    f->shareUrl = json.String("shareUrl", "");
    return f;
}

}  // namespace

// A new service component needs its own entry here, with a loader that returns the component as a
// shared_ptr<Component>.
void RegisterServiceComponents(ComponentRegistry& registry) {
    registry.Register<ShareNotice>(LoadShareNotice);
    registry.Register<JHighScore>(LoadJHighScore);
    registry.Register<GoogleMobileAdsDemoScriptNew>(LoadAdWrapper);
    registry.Register<MarketingScript>(LoadMarketingScript);
    registry.Register<VersionInfo>(LoadVersionInfo);
    registry.Register<FbShareManager>(LoadFbShareManager);
    registry.Register<Facebookmanager>(LoadFacebookmanager);
    // The two analytics components have no settings, so a lambda is enough; it still refuses stray
    // keys.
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
