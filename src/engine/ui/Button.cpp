/*
 * Runs a click: it checks that the button can react, counts the click, then passes each bound
 * handler name to the scene's UiHandlerRegistry.
 */
#include "engine/ui/Button.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/scene/Scene.h"
#include "engine/ui/UiHandlerRegistry.h"

namespace pb {

bool Button::BoundTo(std::string_view handler) const {
    return std::find(onClick_.begin(), onClick_.end(), handler) != onClick_.end();
}

bool Button::Click() {
    if (!interactable_ || !IsActiveAndEnabled()) return false;
    ++clickCount_;
    Scene& s = *scene();
    // Keep this object alive while handlers run: one may destroy it.
    std::shared_ptr<GameObject> keep = gameObject().shared_from_this();
    // A copy, because a handler may call SetOnClick and replace the vector this loop would be
    // walking.
    auto names = onClick_;
    for (const std::string& name : names) {
        if (!s.Service<UiHandlerRegistry>().Invoke(name, &gameObject()))
            s.engine().log().Error("no handler \"" + name + "\" for the button " +
                                   gameObject().Path());
    }
    return true;
}

}  // namespace pb
