/*
 * Loads each material file on first use and afterwards returns the same shared object from
 * materials_. LoadOrThrow does the work and lets content errors through; Load wraps it, turning
 * both failure kinds into a log line and null.
 */
#include "engine/physics/PhysicsMaterialCache.h"

#include "engine/platform/Log.h"
#include "engine/resources/Resources.h"
#include "engine/scene/ContentError.h"
#include "engine/scene/JsonReader.h"

namespace pb {

PhysicsMaterialCache::PhysicsMaterialCache(Log& log, const Resources& resources)
    : log_(log), resources_(resources) {}

std::string PhysicsMaterialCache::ResourceName(std::string_view name) {
    return "Physics/" + std::string(name);
}

std::shared_ptr<PhysicsMaterial2D> PhysicsMaterialCache::LoadOrThrow(std::string_view name) {
    std::string key(name);
    if (auto it = materials_.find(key); it != materials_.end()) return it->second;
    std::string resource = ResourceName(name);
    std::optional<std::string> text = resources_.LoadText(resource);
    // Nothing is stored for a missing file, so the next request looks again.
    if (!text) return nullptr;
    std::string file = resource + ".json";
    auto material = PhysicsMaterial2D::FromJson(JsonReader::Parse(*text, file), key);
    // Stored only after parsing succeeded, so a throw leaves no entry behind.
    materials_.emplace(std::move(key), material);
    return material;
}

std::shared_ptr<PhysicsMaterial2D> PhysicsMaterialCache::Load(std::string_view name) {
    try {
        if (auto material = LoadOrThrow(name)) return material;
        log_.Error("no physics material \"" + std::string(name) + "\" (" + ResourceName(name) +
                   ".json)");
    } catch (const ContentError& e) {
        log_.Error(e.what());
    }
    return nullptr;
}

}  // namespace pb
