#pragma once
// The physics materials of the resource store, one shared object per name for the engine's
// lifetime: every collider, in every scene, that names a material shares it.

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/physics/PhysicsMaterial2D.h"

namespace pb {

class Log;
class Resources;

class PhysicsMaterialCache {
  public:
    PhysicsMaterialCache(Log& log, const Resources& resources);

    /// "Ball" is read from Physics/Ball.json once; later calls return the same object. Null,
    /// with an error line, when the file is missing, refused or malformed; a later call for
    /// the same name tries again.
    std::shared_ptr<PhysicsMaterial2D> Load(std::string_view name);
    /// For content loaders: null when the file is missing or refused; a malformed file throws
    /// its ContentError (naming the material file and the value).
    std::shared_ptr<PhysicsMaterial2D> LoadOrThrow(std::string_view name);

    /// Resource name of a material's file ("Ball" → "Physics/Ball").
    static std::string ResourceName(std::string_view name);

  private:
    Log& log_;
    const Resources& resources_;
    std::unordered_map<std::string, std::shared_ptr<PhysicsMaterial2D>> materials_;
};

}  // namespace pb
