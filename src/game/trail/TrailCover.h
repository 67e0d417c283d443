#pragma once
// Fades the trail out while a cover object (the menus' shade over the course) is shown, and
// back in once it is gone: a finished trail left on the course does not show through a menu.

#include <memory>
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Scene.h"

namespace pb {

class GameObject;
class Material;

/// On the trail's object, beside its MeshRenderer, whose material's alpha it drives. Without a
/// cover (none set, and no object at the cover's path in the scene) it does nothing.
class TrailCover : public Component, public Updatable {
    PB_COMPONENT(TrailCover)
  public:
    /// Seconds (real time: menus may stop game time) of a full fade out or in.
    float fadeSeconds = 0.25f;

    void SetCover(std::weak_ptr<GameObject> cover) { cover_ = std::move(cover); }
    /// Looked up in the scene at the first frame when no cover was set.
    void SetCoverPath(std::string path) { coverPath_ = std::move(path); }
    /// 1 while the course is uncovered, 0 once a cover has been shown for fadeSeconds.
    float visibility() const { return visibility_; }

    void Update() override;

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    Material* TrailMaterial();

    std::weak_ptr<GameObject> cover_;
    std::string coverPath_;
    bool lookedUp_ = false;
    float visibility_ = 1;
    /// The material's own alpha, scaled by visibility.
    float baseAlpha_ = -1;
};

}  // namespace pb
