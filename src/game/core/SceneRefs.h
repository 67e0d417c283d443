#pragma once
// Resolves the scene references of installer files: object paths into the game scene, checked
// for the component the record expects. Every failure names the installer file, the field
// and the path.

#include <string>
#include <string_view>

#include "engine/scene/ContentError.h"
#include "engine/scene/JsonReader.h"
#include "engine/scene/Scene.h"

namespace pb {

class SceneRefs {
public:
    SceneRefs(Scene& scene, std::string sceneFile) : scene_(scene), sceneFile_(std::move(sceneFile)) {}

    Scene& scene() const { return scene_; }

    /// The object at the path held by `record[field]`.
    GameObject& Object(const JsonReader& record, std::string_view field) const {
        JsonReader value = record.At(field);
        std::string path = value.AsString();
        GameObject* object = scene_.Find(path);
        if (!object) value.Fail("no object \"" + path + "\" in " + sceneFile_);
        return *object;
    }

    Transform& TransformOf(const JsonReader& record, std::string_view field) const {
        return Object(record, field).transform();
    }

    /// The component T of the object at the path held by `record[field]`.
    template <class T>
    T& Get(const JsonReader& record, std::string_view field) const {
        GameObject& object = Object(record, field);
        T* component = object.GetComponent<T>();
        if (!component) {
            record.At(field).Fail("object \"" + object.Path() + "\" in " + sceneFile_ + " has no " +
                                  std::string(T::kTypeName) + " component");
        }
        return *component;
    }

private:
    Scene& scene_;
    std::string sceneFile_;
};

}  // namespace pb
