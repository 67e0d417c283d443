#pragma once
// A native message dialog with a title, a message and one button, and what the platforms do
// with it: a message box in a window on desktop (a log line when headless), the Android
// dialog through the bridge, and a scripted one for tests.

#include <functional>
#include <string>
#include <vector>

namespace pb {

class AndroidBridge;
class Log;

class NativeDialog {
  public:
    virtual ~NativeDialog() = default;
    /// Shows the dialog; `onButton` runs when the player presses the button.
    virtual void Show(const std::string& title, const std::string& message,
                      const std::string& button, std::function<void()> onButton) = 0;
};

/// SDL's message box over the window. It is modal: the frame loop waits while it is open, as
/// the game is meant to stop until the player has read it. Headless: one log line instead, and
/// the button is never pressed.
class DesktopNativeDialog final : public NativeDialog {
  public:
    DesktopNativeDialog(Log& log, bool headless) : log_(log), headless_(headless) {}
    void Show(const std::string& title, const std::string& message, const std::string& button,
              std::function<void()> onButton) override;

  private:
    Log& log_;
    bool headless_;
};

/// An AlertDialog built through the bridge (recorded in this build; no press comes back).
class AndroidNativeDialog final : public NativeDialog {
  public:
    explicit AndroidNativeDialog(AndroidBridge& bridge) : bridge_(bridge) {}
    void Show(const std::string& title, const std::string& message, const std::string& button,
              std::function<void()> onButton) override;

  private:
    AndroidBridge& bridge_;
};

/// Keeps what it was asked to show; Press() presses the last dialog's button.
class ScriptedNativeDialog final : public NativeDialog {
  public:
    struct Shown {
        std::string title, message, button;
    };
    std::vector<Shown> shown;
    void Show(const std::string& title, const std::string& message, const std::string& button,
              std::function<void()> onButton) override;
    void Press();

  private:
    std::function<void()> onButton_;
};

}  // namespace pb
