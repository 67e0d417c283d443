#pragma once
// Maps the component type names of content files to the code that builds them.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/JsonReader.h"

namespace pb {

class Engine;
class GameObject;

/// What a component loader may use while a file is read.
class LoadContext {
public:
    LoadContext(Engine& engine, std::string file) : engine_(engine), file_(std::move(file)) {}

    Engine& engine() const { return engine_; }
    const std::string& file() const { return file_; }

    /// A step run after the whole tree of the file exists, with its root (for references to
    /// other objects by path). It may throw ContentError.
    using LinkStep = std::function<void(GameObject& root)>;
    void Defer(LinkStep step) { links_.push_back(std::move(step)); }
    void RunLinks(GameObject& root);

private:
    Engine& engine_;
    std::string file_;
    std::vector<LinkStep> links_;
};

class ComponentRegistry {
public:
    /// Builds a component from its JSON object (the "type" key already matched). The component
    /// is attached by the caller; `owner` is the object it will be attached to.
    using Loader =
        std::function<std::shared_ptr<Component>(const JsonReader& json, GameObject& owner, LoadContext& ctx)>;

    void Register(std::string typeName, Loader loader);
    template <class T>
    void Register(Loader loader) {
        Register(std::string(T::kTypeName), std::move(loader));
    }
    const Loader* Find(std::string_view typeName) const;
    std::vector<std::string> TypeNames() const;

private:
    std::unordered_map<std::string, Loader> loaders_;
};

}  // namespace pb
