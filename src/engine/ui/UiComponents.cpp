/*
 * Builds UI components from the JSON objects of content files. Each loader checks the allowed
 * keys, creates a component, fills it from the fields with defaults for those left out, and
 * returns it; a bad value is reported against its field. A scroll view's references to other
 * objects can't be resolved while the file is still being built, so they are queued through
 * DeferObject and set afterwards. RegisterUiComponents hands the loaders to the registry.
 */
#include "engine/ui/UiComponents.h"

#include <array>
#include <utility>

#include "engine/Engine.h"
#include "engine/render/RenderAssets.h"
#include "engine/render/TextRenderer.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"

namespace pb {

namespace {

// A missing key gives `def`; otherwise the string must match a name exactly, case included.
// `known` gathers the names tried so far, and as the error is reached only after all of them
// failed, it lists every choice: "elastic" as movementType is refused with "(Unrestricted,
// Elastic, Clamped)".
template <class E, size_t N>
E ReadEnum(const JsonReader& json, std::string_view key, E def,
           const std::array<std::pair<std::string_view, E>, N>& names) {
    auto value = json.Maybe(key);
    if (!value) return def;
    std::string name = value->AsString();
    std::string known;
    for (const auto& [n, e] : names) {
        if (n == name) return e;
        known += (known.empty() ? "" : ", ") + std::string(n);
    }
    // Fail does not return, which is why no result follows it.
    value->Fail("unknown value \"" + name + "\" (" + known + ")");
}

// An object of the file by path ("." is the root), found once the whole file is built.
template <class Apply>
void DeferObject(LoadContext& ctx, const JsonReader& field, Apply apply) {
    // Only strings are kept: the JSON of an included file is gone when links run.
    std::string path = field.AsString(), file = field.file(), pointer = field.path();
    // Everything is captured by value because this runs after the loader has returned. The path is
    // looked up from the root passed in, not from the object that holds the field.
    ctx.Defer([path, file, pointer, apply](GameObject& root) {
        GameObject* target = nullptr;
        if (path == ".")
            target = &root;
        else if (Transform* t = root.transform().Find(path))
            target = &t->gameObject();
        // Uses the saved file and field path, so the error points at the reference in the content
        // file.
        if (!target) throw ContentError(file, pointer, "no object \"" + path + "\"");
        apply(*target, file, pointer);
    });
}

// The keys "type" and "enabled" are accepted here and in the other loaders, but not read by them.
std::shared_ptr<Component> LoadCanvas(const JsonReader& json, GameObject&, LoadContext&) {
    json.ExpectOnlyKeys(
        {"type", "enabled", "referenceResolution", "match", "minWidth", "sortingOrder"});
    auto canvas = std::make_shared<Canvas>();
    Vec2 ref = json.GetVec2("referenceResolution", canvas->referenceResolution());
    // Written as a negated test so that NaN fails too; a plain `<= 0` would let it through. The
    // other float checks follow the same form.
    if (!(ref.x > 0 && ref.y > 0)) json.FailAt("referenceResolution", "both sizes must be above 0");
    canvas->SetReferenceResolution(ref);
    float match = json.Float("match", canvas->match());
    if (!(match >= 0 && match <= 1)) json.FailAt("match", "must be from 0 to 1");
    canvas->SetMatch(match);
    float minWidth = json.Float("minWidth", 0);
    if (!(minWidth >= 0)) json.FailAt("minWidth", "must not be negative");
    canvas->SetMinWidth(minWidth);
    canvas->SetSortingOrder(json.Int("sortingOrder", 0));
    return canvas;
}

// The defaults come from a fresh RectTransform, so they are not repeated here. No range is
// checked: anchors outside 0 to 1 are passed on as written.
std::shared_ptr<Component> LoadRectTransform(const JsonReader& json, GameObject&, LoadContext&) {
    json.ExpectOnlyKeys(
        {"type", "enabled", "anchorMin", "anchorMax", "pivot", "anchoredPosition", "sizeDelta"});
    auto rt = std::make_shared<RectTransform>();
    rt->SetAnchorMin(json.GetVec2("anchorMin", rt->anchorMin()));
    rt->SetAnchorMax(json.GetVec2("anchorMax", rt->anchorMax()));
    rt->SetPivot(json.GetVec2("pivot", rt->pivot()));
    rt->SetAnchoredPosition(json.GetVec2("anchoredPosition", rt->anchoredPosition()));
    rt->SetSizeDelta(json.GetVec2("sizeDelta", rt->sizeDelta()));
    return rt;
}

// The fallback for raycastTarget is the component's own value, so each type keeps the default it
// was constructed with, while colour falls back to white for all.
void ReadGraphic(const JsonReader& json, Graphic& g) {
    g.SetColor(json.GetColor("color", Color::White()));
    g.SetRaycastTarget(json.Bool("raycastTarget", g.raycastTarget()));
}

std::shared_ptr<Component> LoadImage(const JsonReader& json, GameObject&, LoadContext& ctx) {
    json.ExpectOnlyKeys({"type", "enabled", "sprite", "color", "fillMethod", "fillAmount",
                         "fillOrigin", "fillClockwise", "preserveAspect", "raycastTarget"});
    auto image = std::make_shared<Image>();
    ReadGraphic(json, *image);
    // An image without a sprite key is accepted, but a name that can't be loaded stops the load
    // here.
    if (auto s = json.Maybe("sprite")) {
        std::string name = s->AsString();
        auto sprite = ctx.engine().renderAssets().LoadSprite(name);
        if (!sprite) s->Fail("sprite \"" + name + "\" cannot be loaded");
        image->SetSprite(std::move(sprite));
    }
    static constexpr std::array<std::pair<std::string_view, FillMethod>, 4> kMethods{{
        {"None", FillMethod::None},
        {"Horizontal", FillMethod::Horizontal},
        {"Vertical", FillMethod::Vertical},
        {"Radial360", FillMethod::Radial360},
    }};
    // Read before fillOrigin, because the method decides which edge names are allowed.
    FillMethod method = ReadEnum(json, "fillMethod", FillMethod::None, kMethods);
    image->SetFillMethod(method);
    float amount = json.Float("fillAmount", 1);
    if (!(amount >= 0 && amount <= 1)) json.FailAt("fillAmount", "must be from 0 to 1");
    image->SetFillAmount(amount);
    // Each method names its own starting edges.
    using Names = std::array<std::pair<std::string_view, FillOrigin>, 4>;
    static constexpr Names kRadial{{{"Bottom", FillOrigin::Bottom},
                                    {"Right", FillOrigin::Right},
                                    {"Top", FillOrigin::Top},
                                    {"Left", FillOrigin::Left}}};
    static constexpr std::array<std::pair<std::string_view, FillOrigin>, 2> kHorizontal{
        {{"Left", FillOrigin::Left}, {"Right", FillOrigin::Right}}};
    static constexpr std::array<std::pair<std::string_view, FillOrigin>, 2> kVertical{
        {{"Bottom", FillOrigin::Bottom}, {"Top", FillOrigin::Top}}};
    // With Horizontal, "Top" is refused with "(Left, Right)" as the choices. The last branch
    // serves Radial360 and also None, where a given fillOrigin is still checked against the four
    // edges.
    if (method == FillMethod::Horizontal)
        image->SetFillOrigin(ReadEnum(json, "fillOrigin", FillOrigin::Left, kHorizontal));
    else if (method == FillMethod::Vertical)
        image->SetFillOrigin(ReadEnum(json, "fillOrigin", FillOrigin::Bottom, kVertical));
    else
        image->SetFillOrigin(ReadEnum(json, "fillOrigin", FillOrigin::Bottom, kRadial));
    image->SetFillClockwise(json.Bool("fillClockwise", true));
    image->SetPreserveAspect(json.Bool("preserveAspect", false));
    return image;
}

std::shared_ptr<Component> LoadRawImage(const JsonReader& json, GameObject&, LoadContext& ctx) {
    json.ExpectOnlyKeys({"type", "enabled", "texture", "color", "uvRect", "raycastTarget"});
    auto image = std::make_shared<RawImage>();
    ReadGraphic(json, *image);
    if (auto t = json.Maybe("texture")) {
        std::string name = t->AsString();
        auto texture = ctx.engine().renderAssets().LoadTexture(name);
        if (!texture) t->Fail("texture \"" + name + "\" cannot be loaded");
        image->SetTexture(std::move(texture));
    }
    if (auto uv = json.Maybe("uvRect")) {
        std::vector<float> v = uv->AsFloats();
        if (v.size() != 4) uv->Fail("needs [x, y, width, height]");
        image->SetUvRect({v[0], v[1], v[2], v[3]});
    }
    return image;
}

// Writing the object is what switches the effect on: an empty one gives the defaults of
// Text::Effect, black at 2 units. A distance of 0 is allowed; Text::Draw then skips the outline
// but still paints a shadow, straight beneath the letters.
Text::Effect ReadEffect(const JsonReader& json) {
    json.ExpectOnlyKeys({"color", "distance"});
    Text::Effect e;
    e.enabled = true;
    e.color = json.GetColor("color", e.color);
    e.distance = json.Float("distance", e.distance);
    if (!(e.distance >= 0)) json.FailAt("distance", "must be 0 or more");
    return e;
}

std::shared_ptr<Component> LoadText(const JsonReader& json, GameObject&, LoadContext&) {
    json.ExpectOnlyKeys({"type", "enabled", "text", "fontSize", "color", "alignment", "outline",
                         "shadow", "raycastTarget", "wrap", "bestFit", "minFontSize"});
    auto text = std::make_shared<Text>();
    ReadGraphic(json, *text);
    text->SetText(json.String("text", ""));
    int size = json.Int("fontSize", text->fontSize());
    // This limits the size in canvas units; Text::Draw clamps again in pixels, because the canvas
    // scale can push the size past the maximum.
    if (size < 1 || size > TextRenderer::kMaxPixelSize)
        json.FailAt("fontSize", "must be from 1 to " + std::to_string(TextRenderer::kMaxPixelSize));
    text->SetFontSize(size);
    if (auto a = json.Maybe("alignment")) {
        TextAnchor anchor;
        if (!ParseTextAnchor(a->AsString(), anchor))
            a->Fail("unknown alignment \"" + a->AsString() + "\"");
        text->SetAlignment(anchor);
    }
    if (auto o = json.Maybe("outline")) text->SetOutline(ReadEffect(*o));
    if (auto s = json.Maybe("shadow")) text->SetShadow(ReadEffect(*s));
    text->SetWrap(json.Bool("wrap", false));
    text->SetBestFit(json.Bool("bestFit", false));
    // The default is lowered for small texts: at fontSize 10 it is min(12, 10) = 10, where a plain
    // 12 would fail the range check below.
    int smallest = json.Int("minFontSize", std::min(text->minFontSize(), size));
    if (smallest < 1 || smallest > size) json.FailAt("minFontSize", "must be from 1 to fontSize");
    text->SetMinFontSize(smallest);
    return text;
}

std::shared_ptr<Component> LoadButton(const JsonReader& json, GameObject&, LoadContext&) {
    json.ExpectOnlyKeys(
        {"type", "enabled", "onClick", "interactable", "pressedScale", "pressedColor", "back"});
    auto button = std::make_shared<Button>();
    // Takes one name or a list of names. An empty list passes and leaves the button with no
    // handler name, but an empty name is refused, even among good ones.
    if (auto on = json.Maybe("onClick")) {
        std::vector<std::string> names;
        if (on->IsArray())
            names = on->AsStrings();
        else
            names.push_back(on->AsString());
        for (const std::string& n : names)
            if (n.empty()) on->Fail("handler names must not be empty");
        button->SetOnClick(std::move(names));
    }
    button->SetInteractable(json.Bool("interactable", true));
    button->SetBack(json.Bool("back", false));
    float scale = json.Float("pressedScale", button->pressedScale());
    if (!(scale > 0)) json.FailAt("pressedScale", "must be above 0");
    button->SetPressedScale(scale);
    button->SetPressedColor(json.GetColor("pressedColor", button->pressedColor()));
    return button;
}

std::shared_ptr<Component> LoadScrollRect(const JsonReader& json, GameObject&, LoadContext& ctx) {
    json.ExpectOnlyKeys({"type", "enabled", "content", "viewport", "horizontal", "vertical",
                         "inertia", "decelerationRate", "movementType", "elasticity"});
    auto scroll = std::make_shared<ScrollRect>();
    scroll->SetHorizontal(json.Bool("horizontal", true));
    scroll->SetVertical(json.Bool("vertical", false));
    scroll->SetInertia(json.Bool("inertia", true));
    float rate = json.Float("decelerationRate", scroll->decelerationRate());
    if (!(rate >= 0 && rate <= 1)) json.FailAt("decelerationRate", "must be from 0 to 1");
    scroll->SetDecelerationRate(rate);
    static constexpr std::array<std::pair<std::string_view, ScrollRect::MovementType>, 3> kMovement{
        {
            {"Unrestricted", ScrollRect::MovementType::Unrestricted},
            {"Elastic", ScrollRect::MovementType::Elastic},
            {"Clamped", ScrollRect::MovementType::Clamped},
        }};
    scroll->SetMovementType(
        ReadEnum(json, "movementType", ScrollRect::MovementType::Elastic, kMovement));
    float elasticity = json.Float("elasticity", scroll->elasticity());
    if (!(elasticity >= 0)) json.FailAt("elasticity", "must be 0 or more");
    scroll->SetElasticity(elasticity);
    // `scroll` and `set` are copied into the deferred step, as this function has returned by the
    // time it runs; the shared pointer also keeps the component alive until then. A key left out
    // queues nothing, and that pointer stays null.
    auto link = [&](std::string_view key, void (ScrollRect::*set)(RectTransform*)) {
        auto field = json.Maybe(key);
        if (!field) return;
        DeferObject(ctx, *field,
                    [scroll, set](GameObject& o, const std::string& file, const std::string& ptr) {
                        auto* rt = o.GetComponent<RectTransform>();
                        if (!rt)
                            throw ContentError(file, ptr,
                                               "\"" + o.name() + "\" has no RectTransform");
                        ((*scroll).*set)(rt);
                    });
    };
    link("content", &ScrollRect::SetContent);
    link("viewport", &ScrollRect::SetViewport);
    return scroll;
}

// There are no settings to read, but the key check still reports a stray key.
std::shared_ptr<Component> LoadRectMask2D(const JsonReader& json, GameObject&, LoadContext&) {
    json.ExpectOnlyKeys({"type", "enabled"});
    return std::make_shared<RectMask2D>();
}

}  // namespace

// The loaders share one signature and return the base type, so the compiler won't notice one
// registered under the wrong component; keep each pair matched by hand.
void RegisterUiComponents(ComponentRegistry& registry) {
    registry.Register<Canvas>(LoadCanvas);
    registry.Register<RectTransform>(LoadRectTransform);
    registry.Register<Image>(LoadImage);
    registry.Register<RawImage>(LoadRawImage);
    registry.Register<Text>(LoadText);
    registry.Register<Button>(LoadButton);
    registry.Register<ScrollRect>(LoadScrollRect);
    registry.Register<RectMask2D>(LoadRectMask2D);
}

}  // namespace pb
