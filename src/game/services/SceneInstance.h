#pragma once
// The one live component of type T in a scene, held weakly: what a "static Instance" is in a
// game whose scenes each have their own set of objects.

#include <memory>

#include "engine/scene/Scene.h"

namespace pb {

template <class T>
class SceneInstance : public SceneService {
  public:
    explicit SceneInstance(Scene&) {}
    std::shared_ptr<T> Get() const { return instance_.lock(); }
    void Set(std::weak_ptr<T> instance) { instance_ = std::move(instance); }

  private:
    std::weak_ptr<T> instance_;
};

}  // namespace pb
