#pragma once
// The HUD at the start of a level: level number, a full shot clock, no close button.

#include <memory>

#include "game/core/Lazy.h"
#include "game/menus/MenuState.h"

namespace pb {

class MenuStateStart : public MenuState {
  public:
    class Factory {
      public:
        explicit Factory(Lazy<MenuHandler> menuHandler) : menuHandler_(std::move(menuHandler)) {}
        std::shared_ptr<MenuStateStart> Create() const {
            return std::make_shared<MenuStateStart>(menuHandler_.Get());
        }

      private:
        Lazy<MenuHandler> menuHandler_;
    };

    explicit MenuStateStart(MenuHandler& menuHandler) : MenuState(menuHandler) {}

    void Start() override;
    /// Hides the HUD panel.
    void Stop() override;
};

}  // namespace pb
