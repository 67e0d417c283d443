#pragma once
// The cross-promotion poster: a full-screen canvas with a poster of another app in a scroll
// view, shown at start when the remote record asks for it (the ad wrapper's poster download).
// Tapping the poster opens the promoted app's store page; the back button closes it. Closing
// unfreezes the game unless the update prompt is still showing.

#include <memory>

#include "engine/scene/Component.h"
#include "engine/scene/Scene.h"
#include "engine/time/Routine.h"

namespace pb {

class GameObject;
class RawImage;
class RectTransform;
class Texture;

class MarketingScript : public Component {
    PB_COMPONENT(MarketingScript)
  public:
    MarketingScript() = default;
    MarketingScript(const MarketingScript& other);

    /// The scene's last created poster screen, or null.
    static std::shared_ptr<MarketingScript> Instance(Scene& scene);

    // Scene references.
    std::weak_ptr<RawImage> posterImage;
    std::weak_ptr<GameObject> marketingCanvas;
    std::weak_ptr<RectTransform> scrollViewContent;

    void OnBackClick();
    void OnImageClick();

    /// Puts `poster` on the poster image, shows the canvas and freezes the game.
    void ShowPoster(std::shared_ptr<Texture> poster);
    bool isShowing() const;

    /// -2350 when the long side is less than twice the short one (integer ratio 1) and the
    /// diagonal is over 6.5 inches; -1900 otherwise.
    static float LayoutValue(int width, int height, float dpi);
    /// The value this screen got at creation.
    float layoutValue() const { return layoutValue_; }

  protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

  private:
    static Routine ApplyLayout(std::shared_ptr<MarketingScript> self);
    void HideAndUnfreeze();

    float layoutValue_ = -1900;
    std::vector<int> handlerIds_;
};

}  // namespace pb
