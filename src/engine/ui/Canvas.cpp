/*
 * Relates screen pixels to canvas units. The drawable size comes from the scene's UiSystem, where
 * the canvas is registered while enabled, and rect() divides it by the scale factor.
 */
#include "engine/ui/Canvas.h"

#include <cmath>

#include "engine/scene/Scene.h"
#include "engine/ui/UiSystem.h"

namespace pb {

float Canvas::ScaleFactor(Vec2 screen, Vec2 reference, float match) {
    if (screen.x <= 0 || screen.y <= 0 || reference.x <= 0 || reference.y <= 0) return 1;
    float logWidth = std::log2(screen.x / reference.x);
    float logHeight = std::log2(screen.y / reference.y);
    // With match 0.5, a 3840x1080 screen against 1920x1080 has logs 1 and 0, giving 2^0.5, about
    // 1.41.
    return std::exp2(logWidth + (logHeight - logWidth) * match);
}

Vec2 Canvas::screenSize() const {
    Scene* s = scene();
    if (!s) return referenceResolution_;
    return s->Service<UiSystem>().screenSize();
}

float Canvas::ScaleFactorFor(Vec2 screen) const {
    float s = ScaleFactor(screen, referenceResolution_, match_);
    // 1080 pixels at scale 1 hold 1080 units; a minimum of 1200 lowers the scale to 0.9.
    if (minWidth_ > 0 && screen.x > 0 && screen.x / s < minWidth_) s = screen.x / minWidth_;
    return s;
}

float Canvas::scaleFactor() const { return ScaleFactorFor(screenSize()); }

UiRect Canvas::rect() const {
    Vec2 screen = screenSize();
    float s = ScaleFactorFor(screen);
    return {0, 0, screen.x / s, screen.y / s};
}

void Canvas::OnEnable() { scene()->Service<UiSystem>().AddCanvas(*this); }

void Canvas::OnDisable() { scene()->Service<UiSystem>().RemoveCanvas(*this); }

}  // namespace pb
