#pragma once
// A pressable element: a press that begins on it belongs to it (the game's pointer does not see
// it); releasing inside it clicks, which calls its handlers by name (UiHandlerRegistry). While
// pressed with the pointer inside it shrinks by `pressedScale` and its object's graphics are
// tinted by `pressedColor`.

#include <string>
#include <vector>

#include "engine/math/Vector.h"
#include "engine/scene/Component.h"

namespace pb {

class Button : public Component {
    PB_COMPONENT(Button)
  public:
    /// Handler names, called in order on a click ("MenuEvent.BtnClose").
    const std::vector<std::string>& onClick() const { return onClick_; }
    void SetOnClick(std::vector<std::string> names) { onClick_ = std::move(names); }
    bool BoundTo(std::string_view handler) const;

    bool interactable() const { return interactable_; }
    void SetInteractable(bool on) { interactable_ = on; }
    float pressedScale() const { return pressedScale_; }
    void SetPressedScale(float s) { pressedScale_ = s; }
    Color pressedColor() const { return pressedColor_; }
    void SetPressedColor(Color c) { pressedColor_ = c; }
    /// The back key (Esc, the Android back button) clicks the top-most live button marked so:
    /// a panel's close button, a screen's back button.
    bool back() const { return back_; }
    void SetBack(bool on) { back_ = on; }

    /// Showing the pressed look now.
    bool isPressed() const { return pressedLook_; }
    /// Calls every bound handler (a name without a handler is logged as an error). Does
    /// nothing and returns false when the button is not interactable or not live.
    bool Click();
    /// Clicks that reached the handlers since the button was made.
    int clickCount() const { return clickCount_; }

  protected:
    // A button switched off during a press loses that press, even if it is back by the release.
    void OnEnable() override { ++liveSerial_; }
    void OnDisable() override { pressedLook_ = false; }

  private:
    friend class UiSystem;

    std::vector<std::string> onClick_;
    bool interactable_ = true;
    float pressedScale_ = 0.92f;
    Color pressedColor_ = Color::White();
    bool back_ = false;
    bool pressedLook_ = false;
    int clickCount_ = 0;
    int liveSerial_ = 0;
};

}  // namespace pb
