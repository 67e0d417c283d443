/*
 * Three ways to show a one-button dialog, which differ in what becomes of onButton. The desktop
 * box blocks and runs it before Show returns, the Android one ignores it, and the scripted one
 * stores it until Press.
 */
#include "engine/platform/NativeDialog.h"

#include <SDL.h>

#include "engine/platform/AndroidBridge.h"
#include "engine/platform/Log.h"

namespace pb {

void DesktopNativeDialog::Show(const std::string& title, const std::string& message,
                               const std::string& button, std::function<void()> onButton) {
    if (headless_) {
        log_.Debug("Dialog \"" + title + "\": " + message + " [" + button + "]");
        return;
    }
    // The button carries both key flags, so Return and Escape press it too; its id 0 is what the
    // check on pressed expects.
    SDL_MessageBoxButtonData buttons[1] = {
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0,
         button.c_str()}};
    SDL_MessageBoxData data{SDL_MESSAGEBOX_INFORMATION,
                            SDL_GL_GetCurrentWindow(),
                            title.c_str(),
                            message.c_str(),
                            1,
                            buttons,
                            nullptr};
    // -1 matches no button id, so a box closed without a press does not run onButton.
    int pressed = -1;
    if (SDL_ShowMessageBox(&data, &pressed) != 0) {
        log_.Warning(std::string("Dialog: no message box (") + SDL_GetError() + "): \"" + title +
                     "\": " + message);
        return;
    }
    if (pressed == 0 && onButton) onButton();
}

void AndroidNativeDialog::Show(const std::string& title, const std::string& message,
                               const std::string& button, std::function<void()>) {
    using Arg = AndroidBridge::Arg;
    AndroidBridge& b = bridge_;
    AndroidBridge::ObjectId builder =
        b.NewObject("android.app.AlertDialog$Builder", {Arg::Object(b.CurrentActivity())});
    b.Call(builder, "setTitle", {Arg::Text(title)});
    b.Call(builder, "setMessage", {Arg::Text(message)});
    b.Call(builder, "setPositiveButton", {Arg::Text(button), Arg::Object(0)});
    b.Call(builder, "show");
}

void ScriptedNativeDialog::Show(const std::string& title, const std::string& message,
                                const std::string& button, std::function<void()> onButton) {
    shown.push_back({title, message, button});
    // Only the latest callback is kept, while shown keeps every dialog.
    onButton_ = std::move(onButton);
}

void ScriptedNativeDialog::Press() {
    // Moved to a local first, so the callback can call Show and store a new one without destroying
    // itself while it runs.
    if (auto f = std::move(onButton_)) f();
}

}  // namespace pb
