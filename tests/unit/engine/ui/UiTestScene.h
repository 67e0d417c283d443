#pragma once
// A headless engine and scene with one canvas, and helpers to add laid-out elements.

#include <memory>
#include <string>

#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "support/TestSupport.h"

namespace pb::test {

struct UiTestScene {
    explicit UiTestScene(int width = 1920, int height = 1080)
        : eng(width, height), scene(std::make_unique<Scene>(*eng)) {
        canvasObject = &scene->CreateObject("Canvas");
        canvas = &canvasObject->AddComponent<Canvas>();
    }
    ~UiTestScene() { scene.reset(); }

    UiSystem& ui() { return scene->Service<UiSystem>(); }

    /// A child of `parent` (the canvas when null) with a RectTransform.
    RectTransform& Add(const std::string& name, Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot,
                       Vec2 position, Vec2 size, GameObject* parent = nullptr) {
        GameObject& o = scene->CreateObject(name, &(parent ? parent : canvasObject)->transform());
        auto& rt = o.AddComponent<RectTransform>();
        rt.SetAnchorMin(anchorMin);
        rt.SetAnchorMax(anchorMax);
        rt.SetPivot(pivot);
        rt.SetAnchoredPosition(position);
        rt.SetSizeDelta(size);
        return rt;
    }
    /// A centred box of `size` at `position` from the parent's centre.
    RectTransform& Box(const std::string& name, Vec2 position, Vec2 size,
                       GameObject* parent = nullptr) {
        return Add(name, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, position, size, parent);
    }

    HeadlessEngine eng;
    std::unique_ptr<Scene> scene;
    GameObject* canvasObject = nullptr;
    Canvas* canvas = nullptr;
};

}  // namespace pb::test
