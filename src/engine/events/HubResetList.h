#pragma once
// The static event hubs that one scene's game code listens to, returned to their first state
// when the scene ends.

#include <vector>

#include "engine/events/Event.h"
#include "engine/scene/Scene.h"

namespace pb {

/// Static hubs outlive scenes, but their listeners belong to one scene. The composition root
/// registers every hub event here (Scene::Service<HubResetList>()); when the scene is torn
/// down (this service is destroyed with it) each registered event goes back to its single
/// do-nothing listener, so the next scene starts clean. Main thread only.
class HubResetList : public SceneService {
  public:
    explicit HubResetList(Scene& scene) {}
    ~HubResetList() override { ResetAll(); }
    HubResetList(const HubResetList&) = delete;
    HubResetList& operator=(const HubResetList&) = delete;

    /// Registers `event` (a static member of a hub: it must outlive this list).
    template <class... Args>
    void Add(Event<Args...>& event) {
        entries_.push_back({&event, &ResetOne<Args...>});
    }

    /// Resets every registered event now.
    void ResetAll() {
        for (const Entry& e : entries_) e.reset(e.event);
    }

    int size() const { return static_cast<int>(entries_.size()); }

  private:
    struct Entry {
        void* event;
        void (*reset)(void*);
    };
    template <class... Args>
    static void ResetOne(void* event) {
        static_cast<Event<Args...>*>(event)->ResetToDefault();
    }

    std::vector<Entry> entries_;
};

}  // namespace pb
