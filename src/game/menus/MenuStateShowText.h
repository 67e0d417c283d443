#pragma once
// A short state text (hole completed, out of bounds, time up) that pops up, grows and fades.

#include <memory>
#include <string>

#include "engine/math/Vector.h"
#include "engine/time/Routine.h"
#include "engine/time/Sequence.h"
#include "game/core/Lazy.h"
#include "game/menus/MenuState.h"

namespace pb {

class Text;
class Transform;

class MenuStateShowText : public MenuState {
  public:
    class Factory {
      public:
        explicit Factory(Lazy<MenuHandler> menuHandler) : menuHandler_(std::move(menuHandler)) {}
        std::shared_ptr<MenuStateShowText> Create(std::string message) const {
            return std::make_shared<MenuStateShowText>(menuHandler_.Get(), std::move(message));
        }

      private:
        Lazy<MenuHandler> menuHandler_;
    };

    MenuStateShowText(MenuHandler& menuHandler, std::string message);

    /// Shows the text (opaque again if an earlier fade left it invisible), starts the pop-up
    /// sequence and the fade routine.
    void Start() override;
    /// Kills the sequence where it stands, hides the text and puts back its scale and colour.
    /// The fade routine is not cancelled.
    void Stop() override;

    /// (x * scale, y * scale, z).
    static Vec3 VecScale(Vec3 inputVector, float scale);
    /// Waits `waitTime` seconds, then fades the state text's alpha to 0 in 0.2 s.
    static Routine WaitAndDissapear(std::shared_ptr<MenuStateShowText> self, float waitTime);

    const std::string& message() const { return message_; }

  private:
    Text& TxtState() const;
    Transform& TransTxtState() const;

    Vec3 initScale_{1, 1, 1};
    Color initColor_;
    Sequence mySequence_;
    std::string message_;
};

}  // namespace pb
