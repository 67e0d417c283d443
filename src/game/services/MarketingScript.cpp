/*
 * Shows a promotional poster over the stopped game and closes it again from either of two buttons,
 * one of which first opens the promoted app's link. The link and the update prompt's state come
 * from the scene's ad wrapper. Separately, Awake picks a layout value from the screen's shape and
 * size, and a routine applies it to the scroll content after a wait.
 */
#include "game/services/MarketingScript.h"

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"
#include "engine/platform/Application.h"
#include "engine/platform/Log.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/Texture.h"
#include "engine/scene/GameObject.h"
#include "engine/time/RoutineHost.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiHandlerRegistry.h"
#include "game/services/GoogleMobileAdsDemoScriptNew.h"
#include "game/services/SceneInstance.h"

namespace pb {

namespace {
constexpr float kLayoutWait = 2.0f;
constexpr float kWideLayout = -2350.0f;
constexpr float kNarrowLayout = -1900.0f;
constexpr float kLargeScreenInches = 6.5f;
}  // namespace

MarketingScript::MarketingScript(const MarketingScript& other)
    : Component(other),
      posterImage(other.posterImage),
      marketingCanvas(other.marketingCanvas),
      scrollViewContent(other.scrollViewContent) {}

std::shared_ptr<MarketingScript> MarketingScript::Instance(Scene& scene) {
    auto* holder = scene.FindService<SceneInstance<MarketingScript>>();
    return holder ? holder->Get() : nullptr;
}

float MarketingScript::LayoutValue(int width, int height, float dpi) {
    // The lower bound of 1 keeps the ratio's division valid when a side is 0.
    int longSide = std::max(width, height), shortSide = std::max(1, std::min(width, height));
    // Integer division drops the fraction, so any screen less than twice as long as wide gives 1.
    // For example, 2048x1536 at 264 dpi has ratio 1 and a diagonal of about 9.7 inches, giving the
    // wide layout; 2400x1080 has ratio 2 and gets the narrow one at any density.
    int ratio = longSide / shortSide;
    float w = width / dpi, h = height / dpi;
    float diagonal = std::sqrt(w * w + h * h);
    return ratio <= 1 && diagonal > kLargeScreenInches ? kWideLayout : kNarrowLayout;
}

void MarketingScript::Awake() {
    Scene& s = *scene();
    s.Service<SceneInstance<MarketingScript>>().Set(
        std::static_pointer_cast<MarketingScript>(shared_from_this()));
    RenderDevice& screen = s.engine().render();
    layoutValue_ = LayoutValue(screen.width(), screen.height(), Application::screenDpi());
    // An existing host on the object is reused, so a second one is added only when there is none.
    auto* host = gameObject().GetComponent<RoutineHost>();
    if (!host) host = &gameObject().AddComponent<RoutineHost>();
    host->StartRoutine(ApplyLayout(std::static_pointer_cast<MarketingScript>(shared_from_this())));
}

Routine MarketingScript::ApplyLayout(std::shared_ptr<MarketingScript> self) {
    co_await WaitForSeconds{kLayoutWait};
    // Locked after the wait, since the content may have been destroyed in the meantime.
    auto content = self->scrollViewContent.lock();
    if (!content) co_return;
    // The upper-right corner's offset from its anchors takes x = -layout; the lower-left
    // corner stays where it is.
    Vec2 size = content->sizeDelta(), pivot = content->pivot(), pos = content->anchoredPosition();
    // Example: position 0, width 400 and pivot 0.5 put the left offset at -200. A layout of -1900
    // puts the right one at 1900, so the width becomes 2100 and the position -200 + 1050 = 850.
    float offsetMinX = pos.x - size.x * pivot.x;
    float offsetMaxX = -self->layoutValue_;
    float width = offsetMaxX - offsetMinX;
    content->SetSizeDelta({width, size.y});
    content->SetAnchoredPosition({offsetMinX + width * pivot.x, pos.y});
}

void MarketingScript::OnEnable() {
    auto& registry = scene()->Service<UiHandlerRegistry>();
    handlerIds_.push_back(registry.Register(
        "MarketingScript.OnBackClick", [this] { OnBackClick(); }, &gameObject()));
    handlerIds_.push_back(registry.Register(
        "MarketingScript.OnImageClick", [this] { OnImageClick(); }, &gameObject()));
}

void MarketingScript::OnDisable() {
    if (auto* registry = scene()->FindService<UiHandlerRegistry>())
        for (int id : handlerIds_) registry->Unregister(id);
    handlerIds_.clear();
}

bool MarketingScript::isShowing() const {
    auto canvas = marketingCanvas.lock();
    return canvas && canvas->activeSelf();
}

void MarketingScript::ShowPoster(std::shared_ptr<Texture> poster) {
    if (auto image = posterImage.lock()) image->SetTexture(std::move(poster));
    auto canvas = marketingCanvas.lock();
    // Leaves before time is stopped: without a canvas there would be no poster to close, and so no
    // button to start the game again.
    if (!canvas) {
        scene()->engine().log().Error("MarketingScript: no poster canvas");
        return;
    }
    canvas->SetActive(true);
    scene()->engine().time().SetTimeScale(0);
}

void MarketingScript::HideAndUnfreeze() {
    if (auto canvas = marketingCanvas.lock()) canvas->SetActive(false);
    auto ads = GoogleMobileAdsDemoScriptNew::Instance(*scene());
    if (!ads) return;
    auto prompt = ads->updateVersionInfo.lock();
    // An open update prompt keeps the game stopped after the poster closes; time runs again only
    // if the prompt is gone or inactive.
    if (!prompt || !prompt->activeSelf()) scene()->engine().time().SetTimeScale(1);
}

void MarketingScript::OnBackClick() { HideAndUnfreeze(); }

void MarketingScript::OnImageClick() {
    auto ads = GoogleMobileAdsDemoScriptNew::Instance(*scene());
    // Without a wrapper or a link nothing is opened, but the click still closes the poster.
    if (ads && !ads->applinkURLAndroid.empty())
        scene()->engine().app().OpenURL(ads->applinkURLAndroid);
    HideAndUnfreeze();
}

}  // namespace pb
