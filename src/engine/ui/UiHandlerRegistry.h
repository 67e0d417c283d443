#pragma once
// The named handlers that buttons call ("MenuEvent.BtnClose"), registered by game components.
// A button looks first for a handler registered by its own object or the nearest object above
// it (so copies of a shop item each reach their own component), then for the handler of that
// name registered last anywhere in the scene.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Scene.h"

namespace pb {

class UiHandlerRegistry : public SceneService {
  public:
    using Handler = std::function<void()>;

    explicit UiHandlerRegistry(Scene&) {}

    /// Adds a handler; `owner` is the object whose buttons and descendants prefer it (null: no
    /// object). Returns the id that Unregister takes. Register in OnEnable, unregister in
    /// OnDisable; a handler whose owner is gone is skipped.
    int Register(std::string name, Handler handler, const GameObject* owner = nullptr);
    void Unregister(int id);

    /// Calls the handler for a button on `from`. Returns false when there is none.
    bool Invoke(std::string_view name, const GameObject* from) const;
    bool Has(std::string_view name, const GameObject* from) const;

  private:
    struct Entry {
        int id;
        std::string name;
        Handler handler;
        std::weak_ptr<const GameObject> owner;
        bool hasOwner;
    };
    const Entry* Find(std::string_view name, const GameObject* from) const;

    std::vector<Entry> entries_;
    int nextId_ = 1;
};

}  // namespace pb
